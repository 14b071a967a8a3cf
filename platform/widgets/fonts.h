// The fonts a layout names, mapped to what this machine has at the character heights given, and
// the size of a font in which a line fits a width.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QString>
#include <Qt>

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

// Whether `text`, drawn on one line in `font` and placed in `width` pixels by the horizontal part
// of `alignment` as a control draws its caption, keeps its advance and all of its ink inside them.
// `raw`, where given, is `font` as a raw font, which measures a line of plain characters at a
// fraction of the cost of laying it out.
bool lineFits(const QFont& font, const QString& text, int width, Qt::Alignment alignment,
              const QRawFont* raw = nullptr);

// `font` itself when `text` fits `width` in it (see lineFits), else the same font at the largest
// smaller pixel size in which it fits, or at one pixel when none does; so a number too long for
// its place is drawn smaller, whole, rather than cut at the edges.
QFont fittingFont(const QFont& font, const QString& text, int width, Qt::Alignment alignment,
                  const QRawFont* raw = nullptr);

} // namespace platform
