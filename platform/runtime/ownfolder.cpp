/*
 * Maps the result of one walkPath call to a FolderEntry, and changes the current directory only
 * after the type and owner checks pass.
 */
#include "platform/runtime/ownfolder.h"

#include "platform/runtime/ownpath.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FolderEntry failed(int error)
{
    return {FolderEntry::Outcome::Failed, error};
}

} // namespace

FolderEntry enterOwnFolder(QByteArrayView path)
{
    // The empty test comes first because front() needs at least one byte.
    if (path.empty() || path.front() != '/')
        return failed(EINVAL);
    const PathWalk walk = walkPath(path, MissingFolders::Make);
    switch (walk.outcome) {
    case PathWalk::Outcome::Found: break;
    case PathWalk::Outcome::Refused: return {FolderEntry::Outcome::OtherOwner, 0};
    case PathWalk::Outcome::Missing: return failed(ENOENT);
    case PathWalk::Outcome::Failed: return failed(walk.error);
    }
    // The walk accepts a plain file as the last name, so "/a/file" gets this far.
    if (!S_ISDIR(walk.info.st_mode))
        return failed(ENOTDIR);
    // The walk checks the owners of links only, so even root's folder is turned down here for
    // another user.
    if (walk.info.st_uid != ::geteuid())
        return {FolderEntry::Outcome::OtherOwner, 0};
    // Entered through the descriptor the walk checked, never by its name again.
    if (::fchdir(walk.object.get()) != 0)
        return failed(errno);
    return {FolderEntry::Outcome::Entered, 0};
}

} // namespace platform
