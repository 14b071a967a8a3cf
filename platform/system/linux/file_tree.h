// The files under the root directory that the Linux readings read: each with one read() into
// the caller's buffer and no allocation, as a reading runs every two seconds. The kernel makes a
// file's text anew at every read from its start, so the files stay open from one reading to the
// next and each reading is a single pread().
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::kernel {

class FileTree {
public:
    // `root` is "/" for the machine itself, or a directory that holds a copy of its layout.
    explicit FileTree(const QString& root);
    ~FileTree();
    FileTree(const FileTree&) = delete;
    FileTree& operator=(const FileTree&) = delete;

    // The first buffer.size() bytes of the file root/<pieces joined>, or nothing when the file
    // can't be opened or read, or when reading it would block. Pieces are joined as given; the
    // first has no leading "/". Files are opened without blocking, so a FIFO or a device in the
    // tree never stalls a reading.
    std::optional<std::string_view> read(std::initializer_list<std::string_view> pieces,
                                         std::span<char> buffer) const;

private:
    struct OpenFile {
        std::string path;
        int fd = -1;
    };
    // The descriptor of the file at `path` (zero-terminated), opened now or kept from before.
    int descriptorOf(std::string_view path) const;
    bool isKept(int fd) const;
    // Closes a kept file and frees its place.
    void forget(int fd) const;

    QByteArray m_root; // encoded for the file system, without a trailing "/"
    // The readings name about a dozen files; more than this are opened for each read.
    mutable std::array<OpenFile, 16> m_open;
};

} // namespace platform::kernel
