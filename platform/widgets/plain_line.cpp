#include "platform/widgets/plain_line.h"

#include "platform/widgets/canvas.h"

namespace platform {

namespace {

// Whether a character is drawn by its own glyph at its own advance: a printable left-to-right
// Latin letter, digit, sign or blank, not a control character nor the soft hyphen (which Qt
// shows only where it breaks a line).
bool isPlainCharacter(char16_t c)
{
    return c >= 0x20 && c < 0x2B0 && !(c >= 0x7F && c < 0xA0) && c != 0xAD;
}

// Whether `text` can be drawn as one run of glyphs placed by their advances, as Qt's formatted
// text would place them: one line of plain characters without tabs, without an access letter to
// underline and without a blank at its end (which Qt's line leaves out of its width).
bool isPlainLine(const QString& text, unsigned flags)
{
    if (text.isEmpty() || (flags & dt::CalcRect)
        || ((flags & dt::WordBreak) && !(flags & dt::SingleLine)) || text.back() == u' ')
        return false;
    const bool prefix = !(flags & dt::NoPrefix);
    for (const QChar c : text)
        if (!isPlainCharacter(c.unicode()) || (prefix && c == u'&'))
            return false;
    return true;
}

// Whether Qt lays the font's lines out glyph by glyph at their own advances: the program's fonts
// ask for no shaping, and no spacing or capitals of its own.
bool hasPlainSpacing(const QFont& font)
{
    return (font.styleStrategy() & QFont::PreferNoShaping) && font.letterSpacing() == 0
           && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase;
}

} // namespace

void keepRawFont(QRawFont& raw, std::optional<QFont>& of, const QFont& font)
{
    if (of && *of == font)
        return;
    raw = QRawFont::fromFont(font);
    of = font;
}

std::optional<PlainLine> layOutPlainLine(const QRawFont& raw, const QFont& font,
                                         const QString& text, const QRect& rect, unsigned flags)
{
    if (!isPlainLine(text, flags) || !hasPlainSpacing(font) || !raw.isValid())
        return std::nullopt;
    PlainLine line;
    line.glyphs = raw.glyphIndexesForString(text);
    // A character the font lacks is drawn by Qt in a fallback font.
    if (line.glyphs.size() != text.size() || line.glyphs.contains(0u))
        return std::nullopt;
    const QList<QPointF> advances =
        raw.advancesForGlyphIndexes(line.glyphs, QRawFont::SeparateAdvances);
    qreal width = 0;
    for (const QPointF& advance : advances) {
        line.positions.append(QPointF(width, 0));
        width += advance.x();
    }
    // Placed as Qt places a formatted line: the line's advance aligned in the rectangle, its
    // ascent and descent centred for a vertically centred single line, else at the top.
    const qreal lineHeight = raw.ascent() + raw.descent();
    qreal x = rect.x();
    if (flags & dt::Center)
        x += (rect.width() - width) / 2;
    else if (flags & dt::Right)
        x += rect.width() - width;
    qreal y = rect.y();
    if ((flags & dt::VCenter) && (flags & dt::SingleLine))
        y += (rect.height() - lineHeight) / 2;
    line.origin = QPointF(x, y + raw.ascent());
    line.height = QRectF(x, y, width, lineHeight).toAlignedRect().height();
    return line;
}

} // namespace platform
