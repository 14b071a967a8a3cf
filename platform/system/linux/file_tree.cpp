#include "platform/system/linux/file_tree.h"

#include <QFile>

#include <algorithm>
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

FileTree::~FileTree()
{
    for (const OpenFile& file : m_open)
        if (file.fd >= 0)
            ::close(file.fd);
}

int FileTree::descriptorOf(std::string_view path) const
{
    for (const OpenFile& file : m_open)
        if (file.fd >= 0 && file.path == path)
            return file.fd;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; a kernel file never blocks.
    const int fd = ::open(path.data(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fd;
    for (OpenFile& file : m_open) {
        if (file.fd < 0) {
            file.path = path;
            file.fd = fd;
            return fd;
        }
    }
    return fd; // not kept: the reader closes it
}

bool FileTree::isKept(int fd) const
{
    return std::any_of(m_open.begin(), m_open.end(),
                       [fd](const OpenFile& file) { return file.fd == fd; });
}

void FileTree::forget(int fd) const
{
    for (OpenFile& file : m_open) {
        if (file.fd == fd) {
            file.fd = -1;
            file.path.clear();
        }
    }
    ::close(fd);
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

    const std::string_view name(path.data(), length);
    // A kept file can go away (a cgroup removed) while its path names a new one: one more try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = descriptorOf(name);
        if (fd < 0)
            return std::nullopt;
        ssize_t count = 0;
        do
            count = ::pread(fd, buffer.data(), buffer.size(), 0);
        while (count < 0 && errno == EINTR);
        const bool kept = isKept(fd);
        if (!kept)
            ::close(fd);
        if (count >= 0)
            return std::string_view(buffer.data(), static_cast<std::size_t>(count));
        // A file with nothing to give now is still the same file.
        if (!kept || errno == EAGAIN || errno == EWOULDBLOCK)
            return std::nullopt;
        forget(fd);
    }
    return std::nullopt;
}

} // namespace platform::kernel
