// A plain line of text laid out as one run of glyphs placed by their advances, where and as Qt's
// formatted text places it: what the canvas draws, and what a composed caption copies glyph by
// glyph.
#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <optional>

namespace platform {

struct PlainLine {
    QList<quint32> glyphs;
    // Each glyph's pen position on the baseline from the line's origin.
    QList<QPointF> positions;
    // The pen's start on the baseline, in the coordinates of the rectangle given.
    QPointF origin;
    // The height of the line's box as drawn, in whole pixels.
    int height = 0;
};

// The glyphs of `font` as a raw font, made anew only when `font` differs from `of`, the font
// `raw` was last made from.
void keepRawFont(QRawFont& raw, std::optional<QFont>& of, const QFont& font);

// `text` laid out in `font` (its raw font `raw`) into `rect` by the DT_ `flags`; nothing where the
// text or the font needs Qt's formatted text: more than one line, tabs, an access letter, a blank
// at the end, a character outside plain Latin or one the font lacks, shaping or spacing of the
// font's own.
std::optional<PlainLine> layOutPlainLine(const QRawFont& raw, const QFont& font,
                                         const QString& text, const QRect& rect, unsigned flags);

} // namespace platform
