// The files under the root directory that the Linux readings read, each whole with pread() into
// a buffer the caller keeps, as a reading runs every two seconds. The kernel makes a file's text
// anew at every read from its start, so the files stay open from one reading to the next, and a
// file found absent can be remembered as such: the steady state is a single pread() per file,
// no call that fails and no allocation.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_readings {

class FileTree {
public:
    // The longest text read: a file longer than this (a device without end) gives nothing.
    static constexpr std::size_t kMaxText = 1024 * 1024;
    // The size a reader's buffer starts at and grows to at least: a memory page, which the
    // kernel's files fit on most machines.
    static constexpr std::size_t kFirstBuffer = 4096;

    // A call the tree made to the kernel for a file, named by its path under the root.
    struct Call {
        enum class Kind { Open, Read };
        Kind kind = Kind::Open;
        std::string_view path;
        bool succeeded = false;
    };
    // Told of each open and read as it returns; tests count them.
    using Observer = std::function<void(const Call&)>;

    // What a read does when the file does not exist.
    enum class IfAbsent {
        AskAgain, // the next read of the path opens it again
        Remember, // the path gives nothing, without a call, until forgetUnder() covers it
    };

    // `root` is "/" for the machine itself, or a directory that holds a copy of its layout.
    explicit FileTree(const QString& root, Observer observe = {});
    ~FileTree();
    FileTree(const FileTree&) = delete;
    FileTree& operator=(const FileTree&) = delete;

    // The whole text of the file root/<pieces joined>, in `buffer`, which grows when the file
    // is larger and stays grown for the next reading. Nothing when the file can't be opened or
    // read, when reading it would block, or when it is longer than kMaxText (the buffer is then
    // given back to its first size). Pieces are joined as given; the first has no leading "/".
    // Files are opened without blocking, so a FIFO or a device in the tree never stalls a
    // reading.
    std::optional<std::string_view> read(std::initializer_list<std::string_view> pieces,
                                         std::vector<char>& buffer,
                                         IfAbsent ifAbsent = IfAbsent::AskAgain) const;

    // Starts afresh with the files under `folder` (a path under the root, ending in "/"): the
    // kept ones are closed and the ones remembered as absent are asked for again.
    void forgetUnder(std::string_view folder) const;

private:
    struct OpenFile {
        std::string path;
        int fd = -1;
    };
    enum class Outcome { Text, WouldBlock, TooLong, Failed };

    // The descriptor of the file at `path` (zero-terminated), opened now or kept from before;
    // below 0 with errno set when it can't be opened.
    int descriptorOf(std::string_view path) const;
    bool isAbsent(std::string_view path) const;
    bool isKept(int fd) const;
    // Closes a kept file and frees its place.
    void forget(int fd) const;
    // Reads the file at `path` from its start into `buffer`, growing it until the text fits;
    // `length` receives the text's length.
    Outcome readWhole(int fd, std::string_view path, std::vector<char>& buffer,
                      std::size_t& length) const;
    void report(Call::Kind kind, std::string_view path, bool succeeded) const;

    QByteArray m_root; // encoded for the file system, without a trailing "/"
    Observer m_observe;
    // The readings name about a dozen files; more than this are opened for each read.
    mutable std::array<OpenFile, 16> m_open;
    // Paths found not to exist that are remembered so.
    mutable std::vector<std::string> m_absent;
};

} // namespace platform::linux_readings
