// Bytes from outside (an argument, a path, a variable of the environment) as a message shows
// them: on one line, with nothing that a terminal would take for a control.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// `bytes` as UTF-8 text where they are printable UTF-8; every other byte (controls such as line
// feed or escape, the line and paragraph separators, format characters, bytes that are no UTF-8)
// as \xNN, and a backslash as \\, so that no two texts are shown alike.
QString shownBytes(QByteArrayView bytes);

} // namespace platform
