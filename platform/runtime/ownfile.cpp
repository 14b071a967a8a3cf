#include "platform/runtime/ownfile.h"

#include "platform/runtime/descriptor.h"
#include "platform/runtime/ownpath.h"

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

// A regular file with one name: a second name (a hard link) may be another user's way to it. A
// file that has just lost its only name, to another save's rename over it, still counts.
bool isOwnKind(const struct stat& info)
{
    return S_ISREG(info.st_mode) && info.st_nlink <= 1;
}

// Follows `path` by the link rule to the name of the file it means, in the folder of the last
// link's target, so that a replacement happens there and the links stay links. Nothing when a
// link is refused, dangles or loops, a folder on the way can't be opened, or the name holds
// anything but a regular file with one name; a missing name is a place that does not exist.
std::optional<Place> resolveRegular(QByteArrayView path)
{
    PathWalk walk = walkPath(path, MissingFolders::Fail);
    if (walk.outcome != PathWalk::Outcome::Found && walk.outcome != PathWalk::Outcome::Missing)
        return std::nullopt;
    Place place{std::move(walk.folder), std::move(walk.name),
                walk.outcome == PathWalk::Outcome::Found, walk.info};
    if (place.exists && !isOwnKind(place.info))
        return std::nullopt;
    return place;
}

// Opens the regular file at `place` without following a link or blocking, and checks through the
// descriptor that it is a regular file with one name; `info` then describes it.
Fd openChecked(const Place& place, int access, struct stat& info)
{
    Fd fd(::openat(place.folder.get(), place.name.c_str(),
                   access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    if (!fd || ::fstat(fd.get(), &info) != 0 || !isOwnKind(info))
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

// Whether `name` in `folder` is still the file open at `fd`.
bool nameHolds(int folder, const char* name, int fd)
{
    struct stat named;
    struct stat opened;
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0
           && sameFile(named, opened);
}

// A name beside `name` that no other file has, created for writing with `mode` (less the umask)
// and locked for as long as the save holds it open, so that no other save takes it for a leftover.
// A file that another save's tidy-up locked or removed between its creation and its lock is given
// up for a new name: the save owns its file only once it holds both the lock and the name.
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
        if (!fd && errno == EEXIST)
            continue;
        if (!fd)
            return fd;
        // A file system without locks leaves no lock to take: no tidy-up removes such a file.
        const bool locked = ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (locked && nameHolds(folder, temporary.c_str(), fd.get()))
            return fd;
    }
    errno = EEXIST;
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

// Removes `entry` of `folder` when it is a killed save's file: opened without following a link,
// checked through that descriptor (the user's own regular file with one name), locked through it,
// which no running save allows, and still the file under the name. It is opened for writing
// first, which every save's own file allows and an emulated lock on NFS needs.
void removeIfLeftover(int folder, const char* entry)
{
    struct stat info;
    if (::fstatat(folder, entry, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return;
    for (const int access : {O_WRONLY, O_RDONLY}) {
        const Fd fd(
            ::openat(folder, entry, access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
        if (!fd)
            continue;
        if (::fstat(fd.get(), &info) == 0 && isOwnKind(info) && info.st_uid == ::geteuid()
            && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && nameHolds(folder, entry, fd.get()))
            ::unlinkat(folder, entry, 0);
        return;
    }
}

// Removes the temporary files that saves of `name` killed before their rename left in `folder`,
// among its first kTidyUpNames names. Where another user may rename names there, the name
// removed could be theirs by then, so nothing is removed there.
void removeLeftovers(int folder, const std::string& name)
{
    struct stat info;
    if (::fstat(folder, &info) != 0 || othersMayRename(info))
        return;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    const std::unique_ptr<DIR, CloseFolder> entries(listed < 0 ? nullptr : ::fdopendir(listed));
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    for (int looked = 0; looked < kTidyUpNames; ++looked) {
        const dirent* entry = ::readdir(entries.get());
        if (!entry)
            return;
        if (isTemporaryName(entry->d_name, name))
            removeIfLeftover(listed, entry->d_name);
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
    ok = fd.close() && ok && lock;
    ok =
        ok
        && ::renameat(place.folder.get(), temporary.c_str(), place.folder.get(), place.name.c_str())
               == 0;
    if (!ok) {
        // Only the save's own file goes, still under its name.
        if (lock && nameHolds(place.folder.get(), temporary.c_str(), lock.get()))
            ::unlinkat(place.folder.get(), temporary.c_str(), 0);
        return false;
    }
    // The rename itself lasts once the folder is synced; a folder that can't be synced still
    // holds the complete new file.
    if (Fd folder{::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)})
        ::fsync(folder.get());
    return true;
}

// Rewrites the file open at `fd` itself: the new bytes over the old ones, synced, and only then
// the file cut to their length, so that a failed write never leaves it shorter than it was. A
// file that has gained a second name since it was opened is left alone.
bool rewriteInPlace(Fd fd, QByteArrayView bytes)
{
    struct stat info;
    if (!fd || ::fstat(fd.get(), &info) != 0 || !isOwnKind(info))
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

std::optional<QByteArray> readOwnFile(QByteArrayView path, qsizetype maxBytes)
{
    const auto place = resolveRegular(path);
    if (!place || !place->exists)
        return std::nullopt;
    struct stat info;
    const Fd fd = openChecked(*place, O_RDONLY, info);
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

bool replaceOwnFile(QByteArrayView path, QByteArrayView bytes)
{
    auto place = resolveRegular(path);
    if (!place)
        return false;
    // The old file is opened for writing before anything else happens: a file its owner made
    // read-only stays as it is, though its folder would take a new one, the replacement takes
    // over the mode of the file this descriptor shows, and the rewrite in place writes through it.
    Fd current;
    if (place->exists && !(current = openChecked(*place, O_WRONLY, place->info)))
        return false;
    int createError = 0;
    if (replaceAtomically(*place, bytes, createError))
        return true;
    return place->exists && folderTakesNoNewFile(createError)
           && rewriteInPlace(std::move(current), bytes);
}

} // namespace platform
