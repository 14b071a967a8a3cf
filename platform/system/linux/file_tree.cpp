#include "platform/system/linux/file_tree.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform::kernel {

FileTree::FileTree(const QString& root) : m_root(QFile::encodeName(root))
{
    while (m_root.endsWith('/'))
        m_root.chop(1);
}

std::optional<std::string_view> FileTree::read(std::initializer_list<std::string_view> pieces,
                                               std::span<char> buffer) const
{
    std::array<char, PATH_MAX> path;
    std::size_t length = 0;
    const auto append = [&path, &length](std::string_view piece) {
        if (piece.size() >= path.size() - length)
            return false;
        std::memcpy(path.data() + length, piece.data(), piece.size());
        length += piece.size();
        return true;
    };
    if (!append({m_root.constData(), static_cast<std::size_t>(m_root.size())}) || !append("/"))
        return std::nullopt;
    for (const auto piece : pieces)
        if (!append(piece))
            return std::nullopt;
    path[length] = '\0';

    const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    ssize_t count = 0;
    do
        count = ::read(fd, buffer.data(), buffer.size());
    while (count < 0 && errno == EINTR);
    ::close(fd);
    if (count < 0)
        return std::nullopt;
    return std::string_view(buffer.data(), static_cast<std::size_t>(count));
}

} // namespace platform::kernel
