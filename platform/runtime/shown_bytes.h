// Bytes from outside (an argument, a path, a variable of the environment) as a message shows
// them: on one line, with nothing that a terminal would take for a control.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// `bytes` as UTF-8 text where they are printable UTF-8; every other byte (controls such as line
// feed or escape, the line and paragraph separators, format characters, bytes that are no UTF-8)
// as \xNN, and a backslash as \\, so that no two texts are shown alike.
QString shownBytes(QByteArrayView bytes);

// `text` on one line, for a message whose parts came from anywhere: every character that is not
// printable (as for shownBytes) as \xNN of its UTF-8 bytes. A backslash stays, so that a text
// that shownBytes made stays as it is.
QString oneLine(QStringView text);

} // namespace platform
