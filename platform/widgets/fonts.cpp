#include "platform/widgets/fonts.h"

#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <optional>

namespace platform {

QFont libraryFont(const QString& face, int charHeight, bool bold)
{
    // Both of the layouts' faces are plain sans-serif faces; Liberation Sans keeps their widths
    // closest, DejaVu Sans stands in where it is missing.
    Q_UNUSED(face);
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(charHeight);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    // The program's texts are short Latin lines: they need no shaping, and skipping it spares
    // the font's layout tables (tens of kilobytes per face) and most of the work of a repaint.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

namespace {

// The line's advance and the left and right edges of its ink from the pen's start, measured by
// the raw font's glyphs where every character has one of its own and needs no shaping; nothing
// otherwise.
struct LineExtent {
    qreal advance = 0;
    qreal inkLeft = 0;
    qreal inkRight = 0;
};

std::optional<LineExtent> rawExtent(const QRawFont& raw, const QFont& font, const QString& text)
{
    if (!raw.isValid() || !(font.styleStrategy() & QFont::PreferNoShaping)
        || font.letterSpacing() != 0 || font.wordSpacing() != 0)
        return std::nullopt;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x2B0 || c == u'&')
            return std::nullopt;
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    if (glyphs.size() != text.size() || glyphs.contains(0u))
        return std::nullopt;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
    LineExtent extent;
    QRectF ink;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const QRectF box = raw.boundingRect(glyphs[i]).translated(extent.advance, 0);
        if (!box.isEmpty())
            ink = ink.isNull() ? box : ink.united(box);
        extent.advance += advances[i].x();
    }
    extent.inkLeft = ink.left();
    extent.inkRight = ink.right();
    return extent;
}

LineExtent metricsExtent(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    return {metrics.horizontalAdvance(text), ink.left(), ink.right()};
}

} // namespace

bool lineFits(const QFont& font, const QString& text, int width, Qt::Alignment alignment,
              const QRawFont* raw)
{
    if (text.isEmpty())
        return true;
    std::optional<LineExtent> measured = raw ? rawExtent(*raw, font, text) : std::nullopt;
    const LineExtent extent = measured ? *measured : metricsExtent(font, text);
    if (extent.advance > width)
        return false;
    // The pen starts where the line's advance is placed; the ink may reach beyond the advance.
    qreal start = 0;
    if (alignment & Qt::AlignRight)
        start = width - extent.advance;
    else if (alignment & Qt::AlignHCenter)
        start = (width - extent.advance) / 2;
    return start + extent.inkLeft >= 0 && start + extent.inkRight <= width;
}

QFont fittingFont(const QFont& font, const QString& text, int width, Qt::Alignment alignment,
                  const QRawFont* raw)
{
    if (font.pixelSize() <= 1 || lineFits(font, text, width, alignment, raw))
        return font;
    QFont smaller = font;
    for (int size = font.pixelSize() - 1; size > 1; --size) {
        smaller.setPixelSize(size);
        if (lineFits(smaller, text, width, alignment))
            return smaller;
    }
    smaller.setPixelSize(1);
    return smaller;
}

} // namespace platform
