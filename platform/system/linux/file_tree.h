// The files under the root directory that the Linux readings read: each with one read() into
// the caller's buffer and no allocation, as a reading runs every two seconds.
#pragma once

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace platform::kernel {

class FileTree {
public:
    // `root` is "/" for the machine itself, or a directory that holds a copy of its layout.
    explicit FileTree(const QString& root);

    // The first buffer.size() bytes of the file root/<pieces joined>, or nothing when the file
    // can't be opened or read. Pieces are joined as given; the first has no leading "/".
    std::optional<std::string_view> read(std::initializer_list<std::string_view> pieces,
                                         std::span<char> buffer) const;

private:
    QByteArray m_root; // encoded for the file system, without a trailing "/"
};

} // namespace platform::kernel
