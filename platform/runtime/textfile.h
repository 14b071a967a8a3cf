// One-line text files: the first line as the settings file defines it, read from and written to
// a file that is the user's own (see ownfile.h for which files those are and how they are written).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace platform {

// The first line of `bytes`: up to, not including, the first CR (13) or ^Z (26), or to the end;
// a LF is part of the line; at most 255 characters; code page 1252.
QString firstLineOf(QByteArrayView bytes);

// The first line of the file at `path` (bytes, as the kernel takes them), or nothing when it is
// no file of the user's (missing, no regular file, a second name of a file, a link that is not
// followed) or can't be opened or read. The open never blocks.
std::optional<QString> readFirstLine(QByteArrayView path);

// Replaces the file at `path` by `line` followed by CR LF, in code page 1252, all or nothing: a
// new file beside it, written, synced and renamed over it; where the folder takes no new file, a
// writable file is rewritten in place, the new bytes first and only then cut to their length.
// Returns false on any failure, writing nothing for a name that is no file of the user's; the old
// file then stays byte for byte, except after a failed rewrite in place, which leaves it no
// shorter than it was.
bool replaceWithLine(QByteArrayView path, const QString& line);

} // namespace platform
