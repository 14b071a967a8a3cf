#include "platform/runtime/ownfolder.h"

#include "platform/runtime/descriptor.h"
#include "platform/runtime/ownfile.h"

#include <QFile>

#include <cerrno>
#include <deque>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The kernel's own limit on the links followed for one name.
constexpr int kMaxLinks = 40;
constexpr mode_t kNewFolderMode = 0700;

// An open folder, closed when it goes.
using Folder = Descriptor;

Folder openFolder(int base, const char* name)
{
    return Folder(::openat(base, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A name on the way to the folder, and whether a link's target named it: only the names of the
// path itself are made where they are missing.
struct Step {
    std::string name;
    bool fromLink = false;
};

// Puts the names of `path` between its slashes before `steps`, "." and empty names left out.
void prependSteps(std::deque<Step>& steps, const std::string& path, bool fromLink)
{
    std::deque<Step> added;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        std::string name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
            added.push_back({std::move(name), fromLink});
        start = end + 1;
    }
    steps.insert(steps.begin(), added.begin(), added.end());
}

FolderEntry failed(int error)
{
    return {FolderEntry::Outcome::Failed, error};
}

} // namespace

FolderEntry enterOwnFolder(const QString& path)
{
    const std::string native = QFile::encodeName(path).toStdString();
    if (native.empty() || native.front() != '/')
        return failed(EINVAL);
    Folder folder = openFolder(AT_FDCWD, "/");
    std::deque<Step> steps;
    prependSteps(steps, native, false);
    int links = 0;
    while (folder && !steps.empty()) {
        const Step step = steps.front();
        const char* name = step.name.c_str();
        struct stat info;
        if (::fstatat(folder.get(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            // A link that dangles makes nothing. A folder made here, or by someone else in the
            // meantime, is looked at again.
            if (errno != ENOENT || step.fromLink
                || (::mkdirat(folder.get(), name, kNewFolderMode) != 0 && errno != EEXIST))
                return failed(errno);
            continue;
        }
        steps.pop_front();
        if (S_ISLNK(info.st_mode)) {
            if (++links > kMaxLinks)
                return failed(ELOOP);
            if (!mayFollowLink(info.st_uid, folder.get()))
                return {FolderEntry::Outcome::OtherOwner, 0};
            std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
            const ssize_t length = ::readlinkat(folder.get(), name, target.data(), target.size());
            if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
                return failed(length < 0 ? errno : ENOENT);
            target.resize(static_cast<std::size_t>(length));
            prependSteps(steps, target, true);
            if (target.front() == '/')
                folder = openFolder(AT_FDCWD, "/");
            continue;
        }
        if (!S_ISDIR(info.st_mode))
            return failed(ENOTDIR);
        folder = openFolder(folder.get(), name);
    }
    struct stat info;
    if (!folder || ::fstat(folder.get(), &info) != 0)
        return failed(errno);
    if (info.st_uid != ::geteuid())
        return {FolderEntry::Outcome::OtherOwner, 0};
    if (::fchdir(folder.get()) != 0)
        return failed(errno);
    return {FolderEntry::Outcome::Entered, 0};
}

} // namespace platform
