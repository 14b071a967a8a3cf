#include "platform/runtime/ownfile.h"

#include "platform/runtime/descriptor.h"

#include <QFile>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The kernel's own limit on the links followed for one name.
constexpr int kMaxLinks = 40;

// A temporary file beside the file "name" is named "." + name + "." and this many of the letters.
constexpr std::string_view kTemporaryLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kTemporaryLength = 8;

using Fd = Descriptor;

// A name in an open folder, and what lies under it when it exists.
struct Place {
    Fd folder;
    std::string name;
    bool exists = false;
    struct stat info = {};
};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the folder part of `path` (relative to `base`) and gives the name after its last slash.
// A path that ends in a slash, "." or ".." names a folder, never a file: no name then.
Place placeOf(int base, const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    Place place;
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (place.name.empty() || place.name == "." || place.name == "..")
        return place;
    place.folder = Fd(::openat(base, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return place;
}

std::optional<std::string> linkTarget(int folder, const std::string& name, off_t size)
{
    std::string target(static_cast<size_t>(size) + 1, '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    // A link that grew since its size was read is read by the next attempt, not cut.
    if (length < 0 || static_cast<size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<size_t>(length));
    return target;
}

// Follows `path` under the link rule to the name of the file it means. Nothing when a link is
// refused, dangles or loops, or a folder on the way can't be opened; a missing name is a place
// that does not exist. Each followed link is checked; the final file lies in the folder of the
// last link's target, so that a replacement happens there and the links stay links.
std::optional<Place> resolve(const QString& path)
{
    Place place = placeOf(AT_FDCWD, QFile::encodeName(path).toStdString());
    for (int links = 0;; ++links) {
        if (!place.folder)
            return std::nullopt;
        const int folder = place.folder.get();
        if (::fstatat(folder, place.name.c_str(), &place.info, AT_SYMLINK_NOFOLLOW) != 0) {
            // A followed link that dangles counts as missing, and nothing is created for it.
            if (errno == ENOENT && links == 0)
                return place;
            return std::nullopt;
        }
        if (!S_ISLNK(place.info.st_mode)) {
            place.exists = true;
            return place;
        }
        if (links == kMaxLinks || !mayFollowLink(place.info.st_uid, folder))
            return std::nullopt;
        const auto target = linkTarget(folder, place.name, place.info.st_size);
        if (!target)
            return std::nullopt;
        place = placeOf(folder, *target);
    }
}

std::optional<Place> resolveRegular(const QString& path)
{
    auto place = resolve(path);
    if (place && place->exists && !S_ISREG(place->info.st_mode))
        return std::nullopt;
    return place;
}

// Opens an existing regular file at `place` without following a link or blocking, and checks
// that it is still the file the place was resolved to.
Fd openChecked(const Place& place, int access)
{
    Fd fd(::openat(place.folder.get(), place.name.c_str(),
                   access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    struct stat info;
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || !sameFile(info, place.info))
        return Fd();
    return fd;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// A name beside `name` that no other file has, created for writing with `mode` (less the umask)
// and locked for as long as the save holds it open, so that no other save takes it for a leftover.
Fd createTemporary(int folder, const std::string& name, mode_t mode, std::string& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTemporaryLength] = {};
        if (::getrandom(random, sizeof random, GRND_NONBLOCK) != sizeof random)
            random[attempt % sizeof random] ^= static_cast<unsigned char>(::getpid() + attempt);
        temporary = "." + name + ".";
        for (const unsigned char byte : random)
            temporary += kTemporaryLetters[byte % kTemporaryLetters.size()];
        Fd fd(::openat(folder, temporary.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (fd)
            std::ignore = ::flock(fd.get(), LOCK_EX | LOCK_NB);
        if (fd || errno != EEXIST)
            return fd;
    }
    return Fd();
}

// Whether `entry` has the form of a temporary file that createTemporary makes beside `name`.
bool isTemporaryName(std::string_view entry, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    if (entry.size() != prefix.size() + kTemporaryLength || !entry.starts_with(prefix))
        return false;
    return entry.substr(prefix.size()).find_first_not_of(kTemporaryLetters)
           == std::string_view::npos;
}

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// Whether the regular file `entry` of `folder`, described by `info`, may be in use: a running
// save keeps its temporary file locked, a killed one holds no lock any more. It is opened for
// writing first, which every save's own file allows and an emulated lock on NFS needs; a file that
// can't be opened at all counts as in use.
bool mayBeInUse(int folder, const char* entry, const struct stat& info)
{
    for (const int access : {O_WRONLY, O_RDONLY}) {
        const Fd fd(
            ::openat(folder, entry, access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
        struct stat opened;
        if (fd)
            return ::fstat(fd.get(), &opened) != 0 || !sameFile(opened, info)
                   || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0;
    }
    return true;
}

// Removes the temporary files that saves of `name` killed before their rename left in `folder`:
// the user's own regular files of that name's pattern that no running save holds. Links, other
// kinds of file and other users' files stay; a failure leaves the file and is not reported.
void removeLeftovers(int folder, const std::string& name)
{
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    const std::unique_ptr<DIR, CloseFolder> entries(listed < 0 ? nullptr : ::fdopendir(listed));
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(entries.get())) {
        struct stat info;
        if (isTemporaryName(entry->d_name, name)
            && ::fstatat(listed, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
            && !mayBeInUse(listed, entry->d_name, info))
            ::unlinkat(listed, entry->d_name, 0);
    }
}

// The replacement takes over the old file's owner and group where the process may give them (or
// else the group alone), then its mode, after the owner, whose change may clear the set-id bits.
bool takeOverOwnerAndMode(int fd, const struct stat& old)
{
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        std::ignore = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes a temporary file in the place's folder and renames it over the name, after removing
// what killed saves left there. On failure the temporary file is gone, the old file untouched,
// and `createError` tells whether the temporary file could not be created at all (0 when it could).
bool replaceAtomically(const Place& place, QByteArrayView bytes, int& createError)
{
    removeLeftovers(place.folder.get(), place.name);
    std::string temporary;
    Fd fd = createTemporary(place.folder.get(), place.name, place.exists ? 0600 : 0666, temporary);
    createError = fd ? 0 : errno;
    if (!fd)
        return false;
    bool ok = (!place.exists || takeOverOwnerAndMode(fd.get(), place.info))
              && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    // The lock stays with this second descriptor until the rename is done; the close of the first
    // still reports a failed write.
    const Fd lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    ok = fd.close() && ok;
    ok =
        ok
        && ::renameat(place.folder.get(), temporary.c_str(), place.folder.get(), place.name.c_str())
               == 0;
    if (!ok) {
        ::unlinkat(place.folder.get(), temporary.c_str(), 0);
        return false;
    }
    // The rename itself lasts once the folder is synced; a folder that can't be synced still
    // holds the complete new file.
    if (Fd folder{::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)})
        ::fsync(folder.get());
    return true;
}

// Rewrites the file itself: the new bytes over the old ones, synced, and only then the file cut
// to their length, so that a failed write never leaves it shorter than it was.
bool rewriteInPlace(const Place& place, QByteArrayView bytes)
{
    Fd fd = openChecked(place, O_WRONLY);
    if (!fd)
        return false;
    const bool ok = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0
                    && ::ftruncate(fd.get(), bytes.size()) == 0 && ::fsync(fd.get()) == 0;
    return fd.close() && ok;
}

bool folderTakesNoNewFile(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

} // namespace

bool mayFollowLink(uid_t linkOwner, int folder)
{
    if (linkOwner == ::geteuid())
        return true;
    struct stat info;
    return ::fstat(folder, &info) == 0 && info.st_uid == linkOwner;
}

std::optional<QByteArray> readOwnFile(const QString& path, qsizetype maxBytes)
{
    const auto place = resolveRegular(path);
    if (!place || !place->exists)
        return std::nullopt;
    const Fd fd = openChecked(*place, O_RDONLY);
    if (!fd)
        return std::nullopt;
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < maxBytes) {
        const ssize_t got =
            ::read(fd.get(), bytes.data() + done, static_cast<size_t>(maxBytes - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

bool replaceOwnFile(const QString& path, QByteArrayView bytes)
{
    const auto place = resolveRegular(path);
    if (!place)
        return false;
    // A file its owner made read-only stays as it is, though its folder would take a new one.
    if (place->exists
        && ::faccessat(place->folder.get(), place->name.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    int createError = 0;
    if (replaceAtomically(*place, bytes, createError))
        return true;
    return place->exists && folderTakesNoNewFile(createError) && rewriteInPlace(*place, bytes);
}

} // namespace platform
