// The fonts a layout names, mapped to what this machine has at the character heights given.
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// `face` is a layout's font name ("System", "MS Sans Serif"); `charHeight` the character height
// in pixels (the em height, without internal leading).
QFont libraryFont(const QString& face, int charHeight, bool bold = false);

// A control's font as a layout gives it, with the controls' defaults.
struct LayoutFont {
    QString name = QStringLiteral("MS Sans Serif");
    int height = 11; // character height in pixels
    bool bold = false;

    QFont toFont() const { return libraryFont(name, height, bold); }
};

} // namespace platform
