#include "platform/system/linux/file_tree.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform::linux_readings {

FileTree::FileTree(const QString& root, Observer observe)
    : m_root(QFile::encodeName(root)), m_observe(std::move(observe))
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
    const int error = errno;
    report(Call::Kind::Open, path, fd >= 0);
    if (fd < 0) {
        errno = error;
        return fd;
    }
    for (OpenFile& file : m_open) {
        if (file.fd < 0) {
            file.path = path;
            file.fd = fd;
            return fd;
        }
    }
    return fd; // not kept: the reader closes it
}

bool FileTree::isAbsent(std::string_view path) const
{
    return std::any_of(m_absent.begin(), m_absent.end(),
                       [path](const std::string& absent) { return absent == path; });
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

void FileTree::forgetUnder(std::string_view folder) const
{
    std::string prefix(m_root.constData(), static_cast<std::size_t>(m_root.size()));
    prefix += '/';
    prefix += folder;
    const auto under = [&prefix](std::string_view path) {
        return path.substr(0, prefix.size()) == prefix;
    };
    for (const OpenFile& file : m_open)
        if (file.fd >= 0 && under(file.path))
            forget(file.fd);
    m_absent.erase(std::remove_if(m_absent.begin(), m_absent.end(), under), m_absent.end());
}

void FileTree::report(Call::Kind kind, std::string_view path, bool succeeded) const
{
    if (m_observe)
        m_observe(
            {kind, path.substr(std::min<std::size_t>(path.size(), m_root.size() + 1)), succeeded});
}

FileTree::Outcome FileTree::readWhole(int fd, std::string_view path, std::vector<char>& buffer,
                                      std::size_t& length) const
{
    // A kernel file, like a regular one, gives as much of its text as a read asks for, so a
    // read that leaves room in the buffer has reached the end. One that fills it is read again
    // from the start into a larger buffer: one pass gives a text made at one moment.
    for (;;) {
        ssize_t count = 0;
        do {
            count = ::pread(fd, buffer.data(), buffer.size(), 0);
            const int error = errno;
            report(Call::Kind::Read, path, count >= 0);
            errno = error;
        } while (count < 0 && errno == EINTR);
        if (count < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK ? Outcome::WouldBlock : Outcome::Failed;
        if (static_cast<std::size_t>(count) < buffer.size()) {
            length = static_cast<std::size_t>(count);
            return Outcome::Text;
        }
        if (buffer.size() >= kMaxText) {
            // No text comes of it, so the memory goes back.
            std::vector<char>(kFirstBuffer).swap(buffer);
            return Outcome::TooLong;
        }
        buffer.resize(std::clamp<std::size_t>(buffer.size() * 2, kFirstBuffer, kMaxText));
    }
}

std::optional<std::string_view> FileTree::read(std::initializer_list<std::string_view> pieces,
                                               std::vector<char>& buffer, IfAbsent ifAbsent) const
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
    if (isAbsent(name))
        return std::nullopt;
    // A kept file can go away (a cgroup removed) while its path names a new one: one more try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = descriptorOf(name);
        if (fd < 0) {
            // Only a file that does not exist is remembered so: any other failure (too many
            // open files, no permission for now) may pass.
            if (ifAbsent == IfAbsent::Remember && (errno == ENOENT || errno == ENOTDIR))
                m_absent.emplace_back(name);
            return std::nullopt;
        }
        std::size_t textLength = 0;
        const Outcome outcome = readWhole(fd, name, buffer, textLength);
        const bool kept = isKept(fd);
        if (!kept)
            ::close(fd);
        if (outcome == Outcome::Text)
            return std::string_view(buffer.data(), textLength);
        // A file with nothing to give now, or too much, is still the same file.
        if (!kept || outcome != Outcome::Failed)
            return std::nullopt;
        forget(fd);
    }
    return std::nullopt;
}

} // namespace platform::linux_readings
