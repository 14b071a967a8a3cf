// The walk to a file or folder of the user's own, one name at a time and each through one
// descriptor: a link is looked at, judged by its owner and read through the same O_PATH
// descriptor, and every next step is taken relative to the folder held open, so that no name is
// checked and then used again by name. Paths are bytes, as the kernel sees them.
#pragma once

#include "platform/runtime/descriptor.h"

#include <QByteArrayView>

#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// The one link rule of the user's own files and folders: a link is followed only when the user
// running the program or root owns it. Another user's link is never followed, whoever owns the
// folder it lies in.
bool mayFollowLink(uid_t linkOwner);

// Whether someone other than the user running the program and root may add, remove or rename
// names in the folder that `folder` describes: another user owns it, or its group or everyone may
// write it and it is not sticky.
bool othersMayRename(const struct stat& folder);

struct PathWalk {
    enum class Outcome {
        Found, // `name` lies in `folder`: `object` is an O_PATH descriptor of it, `info` its state
        Missing, // `name`, a name of the path itself (not of a link's text), is not in `folder`
        Refused, // a link on the way belongs to another user
        Failed,  // `error` says why
    };
    Outcome outcome = Outcome::Failed;
    int error = 0;
    Descriptor folder;
    std::string name;
    Descriptor object;
    struct stat info = {};
};

enum class MissingFolders {
    Fail, // a missing folder on the way ends the walk (ENOENT)
    Make, // the path's own missing names are made as folders, mode 0700 whatever the umask
};

// Walks `path`, absolute or relative to the current directory, name by name. Each link on the way
// is followed by the link rule, at most 40; the names of a link's text are never made, so a link
// that dangles makes nothing. The last name, when it is no link, is found as what it is; a path
// that ends in a slash names a folder. A path with a zero byte fails (EINVAL).
PathWalk walkPath(QByteArrayView path, MissingFolders missing);

} // namespace platform
