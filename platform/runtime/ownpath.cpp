#include "platform/runtime/ownpath.h"

#include <cerrno>
#include <climits>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The kernel's own limit on the links followed for one name.
constexpr int kMaxLinks = 40;
constexpr mode_t kNewFolderMode = 0700;

// A name on the way, whether a link's text named it (only the path's own names are made where
// they are missing), whether it must be a folder (a slash followed it), whether the walk has tried
// to make it, and whether it made it.
struct Step {
    std::string name;
    bool fromLink = false;
    bool folderOnly = false;
    bool tried = false;
    bool made = false;
};

// Puts the names of `path` between its slashes before `steps`, "." and empty names left out.
void prependSteps(std::deque<Step>& steps, std::string_view path, bool fromLink)
{
    std::deque<Step> added;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view name = path.substr(start, end - start);
        if (!name.empty() && name != ".")
            added.push_back({std::string(name), fromLink});
        else if (!added.empty())
            added.back().folderOnly = true;
        start = end + 1;
    }
    steps.insert(steps.begin(), added.begin(), added.end());
}

Descriptor openRoot()
{
    return Descriptor(::openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

PathWalk failed(int error)
{
    PathWalk walk;
    walk.error = error;
    return walk;
}

PathWalk ended(PathWalk::Outcome outcome, Descriptor folder = Descriptor(), std::string name = {},
               Descriptor object = Descriptor(), const struct stat& info = {})
{
    PathWalk walk;
    walk.outcome = outcome;
    walk.folder = std::move(folder);
    walk.name = std::move(name);
    walk.object = std::move(object);
    walk.info = info;
    return walk;
}

// A folder the walk made gets the mode it is meant to have, also where the umask took bits that
// the user needs: changed through the descriptor of what the walk opened, never by name again.
void giveNewFolderMode(int object, const struct stat& info)
{
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()
        || (info.st_mode & 07777) == kNewFolderMode)
        return;
    const std::string self = "/proc/self/fd/" + std::to_string(object);
    ::chmod(self.c_str(), kNewFolderMode);
}

// The text of the link that `object` (O_PATH, not followed) is, read through it.
bool readLink(int object, std::string& text)
{
    text.assign(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(object, "", text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size())
        return false;
    text.resize(static_cast<std::size_t>(length));
    return true;
}

// Puts the names of the text of the link `object`, the step `link`, before the steps left, and
// starts again from the root for an absolute text. 0, or the error that ends the walk.
int followLink(int object, const Step& link, std::deque<Step>& steps, Descriptor& folder)
{
    std::string text;
    if (!readLink(object, text))
        return ENOENT;
    const std::size_t before = steps.size();
    prependSteps(steps, text, true);
    // The link stood for a folder: the last name of its text must be one, too.
    if (link.folderOnly && steps.size() > before)
        steps[steps.size() - before - 1].folderOnly = true;
    if (text.front() == '/')
        folder = openRoot();
    return 0;
}

} // namespace

bool mayFollowLink(uid_t linkOwner)
{
    return linkOwner == ::geteuid() || linkOwner == 0;
}

bool othersMayRename(const struct stat& folder)
{
    if (folder.st_uid != ::geteuid() && folder.st_uid != 0)
        return true;
    return (folder.st_mode & S_ISVTX) == 0 && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

PathWalk walkPath(QByteArrayView path, MissingFolders missing)
{
    const std::string_view bytes(path.data(), static_cast<std::size_t>(path.size()));
    if (bytes.find('\0') != std::string_view::npos)
        return failed(EINVAL);
    if (bytes.empty())
        return failed(ENOENT);
    Descriptor folder = bytes.front() == '/'
                            ? openRoot()
                            : Descriptor(::openat(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::deque<Step> steps;
    prependSteps(steps, bytes, false);
    int links = 0;
    while (folder) {
        if (steps.empty()) {
            // The path names the folder it starts from: "/", "." or "a/..".
            Descriptor object(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
            struct stat info;
            if (!object || ::fstat(object.get(), &info) != 0)
                return failed(errno);
            return ended(PathWalk::Outcome::Found, std::move(folder), ".", std::move(object), info);
        }
        Step step = std::move(steps.front());
        steps.pop_front();
        const bool last = steps.empty();
        if (step.name == "..") {
            Descriptor up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!up)
                return failed(errno);
            folder = std::move(up);
            if (last)
                steps.push_back({".", false, true});
            continue;
        }
        Descriptor object(
            ::openat(folder.get(), step.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info;
        if (!object) {
            if (errno != ENOENT || step.fromLink)
                return failed(errno);
            if (missing == MissingFolders::Make && !step.tried) {
                // A folder made here, or by someone else in the meantime, is looked at again.
                step.made = ::mkdirat(folder.get(), step.name.c_str(), kNewFolderMode) == 0;
                if (!step.made && errno != EEXIST)
                    return failed(errno);
                step.tried = true;
                steps.push_front(std::move(step));
                continue;
            }
            if (!last || step.folderOnly || step.tried)
                return failed(ENOENT);
            return ended(PathWalk::Outcome::Missing, std::move(folder), std::move(step.name));
        }
        if (::fstat(object.get(), &info) != 0)
            return failed(errno);
        if (S_ISLNK(info.st_mode)) {
            if (++links > kMaxLinks)
                return failed(ELOOP);
            if (!mayFollowLink(info.st_uid))
                return ended(PathWalk::Outcome::Refused);
            if (const int error = followLink(object.get(), step, steps, folder))
                return failed(error);
            continue;
        }
        if (step.made) {
            giveNewFolderMode(object.get(), info);
            if (::fstat(object.get(), &info) != 0)
                return failed(errno);
        }
        if (!S_ISDIR(info.st_mode) && (!last || step.folderOnly))
            return failed(ENOTDIR);
        if (last)
            return ended(PathWalk::Outcome::Found, std::move(folder), std::move(step.name),
                         std::move(object), info);
        folder = std::move(object);
    }
    return failed(errno);
}

} // namespace platform
