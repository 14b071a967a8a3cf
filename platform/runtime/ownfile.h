// A file that is the user's own, read and replaced with POSIX calls through descriptors: a
// symbolic link is followed only by the link rule of ownpath.h, only a regular file with one name
// is read or written, no open blocks, and a replacement is all or nothing.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace platform {

// The most names a replacement looks at in its folder for killed saves' files, so that no folder,
// however large, holds it up.
inline constexpr int kTidyUpNames = 1024;

// Up to `maxBytes` bytes from the start of the file at `path`, or nothing when there is no such
// file of the user's: the name is missing, is no regular file, has more than one name (a hard
// link), or is a link that is not followed (another user's, dangling, a chain of more than 40),
// or the file can't be opened or read.
std::optional<QByteArray> readOwnFile(QByteArrayView path, qsizetype maxBytes);

// Replaces the contents of the file at `path`, or of the file a followed link names, by `bytes`.
// A new file is written beside it and renamed over it once written and synced, keeping the old
// file's mode and, where the process may, its owner and group. Where its folder takes no new file,
// a writable file is rewritten in place: the new bytes over the old ones first, only then cut to
// their length. A missing name gets a new file; a link that is not followed, a dangling link,
// a file with more than one name and anything other than a regular file are left alone. Returns
// false on any failure; the old file then stays byte for byte, except after a failed rewrite in
// place, which leaves it no shorter than it was.
// A replacement first removes, from the folder it writes in, the new files that killed saves of
// the same name left there: the user's own regular files with one name, named "." + name + "."
// and 8 letters or digits, that no running save holds locked, among the first kTidyUpNames names
// of the folder. It removes none where another user may rename names in that folder (see
// othersMayRename in ownpath.h). Links, folders and other kinds of file, other users' files and
// other names stay; a removal that fails is ignored and changes nothing else.
[[nodiscard]] bool replaceOwnFile(QByteArrayView path, QByteArrayView bytes);

} // namespace platform
