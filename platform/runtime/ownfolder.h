// A folder that is the user's own, made where it is missing and entered as the current directory,
// by the link rule of the user's own files (ownpath.h): a folder or a link that belongs to
// someone else is never entered.
#pragma once

#include <QByteArrayView>

namespace platform {

struct FolderEntry {
    enum class Outcome {
        Entered,    // the current directory is the folder now
        OtherOwner, // the folder, or a link on the way to it, belongs to someone else
        Failed,     // the folder can't be made or opened; `error` tells why
    };
    Outcome outcome = Outcome::Failed;
    int error = 0; // errno of the failed step
};

// Makes the folders of the absolute `path` (bytes, as the kernel takes them) that are missing,
// with mode 0700 whatever the umask, and enters the last one. Each link on the way is followed
// only by the link rule, and a link that dangles makes no folder; the last folder must belong to
// the user running the program. It is entered through the descriptor its checks were made on.
// Anything else leaves the current directory as it was.
FolderEntry enterOwnFolder(QByteArrayView path);

} // namespace platform
