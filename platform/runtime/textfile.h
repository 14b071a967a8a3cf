// One-line text files: the first line as the settings file defines it, and a file replaced
// by one line ending in CR LF.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace platform {

// The first line of `bytes`: up to, not including, the first CR (13) or ^Z (26), or to the end;
// a LF is part of the line; at most 255 characters; code page 1252.
QString firstLineOf(QByteArrayView bytes);

// The first line of the file at `path`, or nothing when it can't be opened or read.
std::optional<QString> readFirstLine(const QString& path);

// Replaces the file at `path` by `line` followed by CR LF, in code page 1252. The file is
// replaced atomically (a temporary file renamed over it); where the directory can't take a
// temporary file, it is rewritten in place. Returns false on any failure; an existing file then
// stays as it was whenever the atomic path was taken.
bool replaceWithLine(const QString& path, const QString& line);

} // namespace platform
