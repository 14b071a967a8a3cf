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

const LineMeasure::Glyph& LineMeasure::glyphOf(char16_t character)
{
    for (const Glyph& glyph : m_glyphs)
        if (glyph.character == character)
            return glyph;
    Glyph glyph;
    glyph.character = character;
    const QList<quint32> index = m_raw.glyphIndexesForString(QString(QChar(character)));
    glyph.drawn = index.size() == 1 && index.front() != 0;
    if (glyph.drawn) {
        glyph.advance =
            m_raw.advancesForGlyphIndexes(index, QRawFont::SeparateAdvances).front().x();
        glyph.ink = m_raw.boundingRect(index.front());
    }
    m_glyphs.push_back(glyph);
    return m_glyphs.back();
}

std::optional<LineExtent> LineMeasure::extent(const QFont& font, const QString& text)
{
    if (!(font.styleStrategy() & QFont::PreferNoShaping) || font.letterSpacing() != 0
        || font.wordSpacing() != 0)
        return std::nullopt;
    if (!m_of || !(*m_of == font)) {
        m_raw = QRawFont::fromFont(font);
        m_of = font;
        m_glyphs.clear();
    }
    if (!m_raw.isValid())
        return std::nullopt;
    LineExtent extent;
    QRectF ink;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x20 || code >= 0x2B0 || c == u'&')
            return std::nullopt;
        const Glyph& glyph = glyphOf(code);
        if (!glyph.drawn)
            return std::nullopt;
        if (!glyph.ink.isEmpty()) {
            const QRectF box = glyph.ink.translated(extent.advance, 0);
            ink = ink.isNull() ? box : ink.united(box);
        }
        extent.advance += glyph.advance;
    }
    extent.inkLeft = ink.left();
    extent.inkRight = ink.right();
    return extent;
}

namespace {

LineExtent metricsExtent(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    return {metrics.horizontalAdvance(text), ink.left(), ink.right()};
}

} // namespace

bool lineFits(const QFont& font, const QString& text, int width, Qt::Alignment alignment,
              LineMeasure* measure)
{
    if (text.isEmpty())
        return true;
    const std::optional<LineExtent> measured = measure ? measure->extent(font, text) : std::nullopt;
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
                  LineMeasure* measure)
{
    if (font.pixelSize() <= 1 || lineFits(font, text, width, alignment, measure))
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
