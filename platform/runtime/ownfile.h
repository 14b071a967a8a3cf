// A file that is the user's own, read and replaced with POSIX calls: a symbolic link is followed
// only when its owner is the user or the owner of its folder, only a regular file is read or
// written, no open blocks, and a replacement is all or nothing.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace platform {

// The rule the kernel applies to links in sticky folders that everyone may write, and the program
// to every link of the user's own files: a link is followed when the user running the program
// owns it, or when the owner of its folder (`folder`, an open descriptor) does.
bool mayFollowLink(uid_t linkOwner, int folder);

// Up to `maxBytes` bytes from the start of the file at `path`, or nothing when there is no such
// file of the user's: the name is missing, is no regular file, or is a link that is not followed
// (another owner, dangling, a chain of more than 40), or the file can't be opened or read.
std::optional<QByteArray> readOwnFile(const QString& path, qsizetype maxBytes);

// Replaces the contents of the file at `path`, or of the file a followed link names, by `bytes`.
// A new file is written beside it and renamed over it once written and synced, keeping the old
// file's mode and, where the process may, its owner and group. Where its folder takes no new file,
// a writable file is rewritten in place: the new bytes over the old ones first, only then cut to
// their length. A missing name gets a new file; a link that is not followed, a dangling link,
// and anything other than a regular file are left alone. Returns false on any failure; the old
// file then stays byte for byte, except after a failed rewrite in place, which leaves it no
// shorter than it was.
// A replacement first removes, from the folder it writes in, the new files that killed saves of
// the same name left there: the user's own regular files named "." + name + "." and 8 letters or
// digits that no running save holds locked. Links, folders and other kinds of file, other users'
// files and other names stay; a removal that fails is ignored and changes nothing else.
[[nodiscard]] bool replaceOwnFile(const QString& path, QByteArrayView bytes);

} // namespace platform
