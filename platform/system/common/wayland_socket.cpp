/*
 * socketPath() works on strings alone, while compositorListens() tries a real connection, since a
 * socket file can outlast the process that made it and its presence proves nothing.
 */
#include "platform/system/common/wayland_socket.h"

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::wayland {

std::optional<QByteArray> socketPath(const QByteArray& waylandDisplay,
                                     const QByteArray& runtimeDirectory)
{
    const QByteArray name =
        waylandDisplay.isEmpty() ? QByteArrayLiteral("wayland-0") : waylandDisplay;
    if (name.startsWith('/'))
        return name;
    if (runtimeDirectory.isEmpty())
        return std::nullopt;
    return runtimeDirectory + '/' + name;
}

bool compositorListens(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path: the address starts zeroed, so at least one zero byte
    // is left after the copy to end the path.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool accepted =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

} // namespace platform::wayland
