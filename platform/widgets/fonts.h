// The fonts a layout names, mapped to what this machine has at the character heights given, and
// the size of a font in which a line fits a width.
#pragma once

#include <QFont>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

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
// `measure`, where given, measures a line of plain characters in `font` at a fraction of the
// cost of laying it out.
class LineMeasure;
bool lineFits(const QFont& font, const QString& text, int width, Qt::Alignment alignment,
              LineMeasure* measure = nullptr);

// `font` itself when `text` fits `width` in it (see lineFits), else the same font at the largest
// smaller pixel size in which it fits, or at one pixel when none does; so a number too long for
// its place is drawn smaller, whole, rather than cut at the edges.
QFont fittingFont(const QFont& font, const QString& text, int width, Qt::Alignment alignment,
                  LineMeasure* measure = nullptr);

// A line's advance and the left and right edges of its ink, from the pen's start.
struct LineExtent {
    qreal advance = 0;
    qreal inkLeft = 0;
    qreal inkRight = 0;
};

// Measures lines of one font glyph by glyph, keeping each plain Latin character's advance and ink
// from the first time it is met: a caption that changes every two seconds is measured without a
// layout. Gives nothing for a text with other characters, or in a font that shapes or spaces
// its own way.
class LineMeasure {
public:
    std::optional<LineExtent> extent(const QFont& font, const QString& text);

private:
    struct Glyph {
        char16_t character = 0;
        bool drawn = false; // the font has a glyph of its own for the character
        qreal advance = 0;
        QRectF ink;
    };
    // The glyph of `character`, measured now or before.
    const Glyph& glyphOf(char16_t character);

    QRawFont m_raw;
    std::optional<QFont> m_of;
    // The characters met so far: a panel shows a dozen.
    std::vector<Glyph> m_glyphs;
};

} // namespace platform
