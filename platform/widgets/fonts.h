// The fonts a layout names, mapped to what this machine has at the character heights given.
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// `face` is a layout's font name ("System", "MS Sans Serif"); `charHeight` the character height
// in pixels (the em height, without internal leading).
QFont libraryFont(const QString& face, int charHeight, bool bold = false);

} // namespace platform
