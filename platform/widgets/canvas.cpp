#include "platform/widgets/canvas.h"

#include "platform/runtime/tricks.h"
#include "platform/widgets/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>

namespace platform {

namespace {

int qtTextFlags(unsigned flags)
{
    int qt = Qt::AlignTop;
    if (flags & dt::Center)
        qt |= Qt::AlignHCenter;
    else if (flags & dt::Right)
        qt |= Qt::AlignRight;
    else
        qt |= Qt::AlignLeft;
    if ((flags & dt::VCenter) && (flags & dt::SingleLine))
        qt = (qt & ~Qt::AlignTop) | Qt::AlignVCenter;
    if (flags & dt::SingleLine)
        qt |= Qt::TextSingleLine;
    else if (flags & dt::WordBreak)
        qt |= Qt::TextWordWrap;
    if (flags & dt::ExpandTabs)
        qt |= Qt::TextExpandTabs;
    if (!(flags & dt::NoPrefix))
        qt |= Qt::TextShowMnemonic;
    return qt;
}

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

unsigned alignmentFlag(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return dt::Right;
    if (alignment & Qt::AlignHCenter)
        return dt::Center;
    return dt::Left;
}

Rect makeRect(int left, int top, int right, int bottom)
{
    return {static_cast<qint16>(left), static_cast<qint16>(top), static_cast<qint16>(right),
            static_cast<qint16>(bottom)};
}

QRect toQRect(const Rect& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

Rect toRect(const QRect& rect)
{
    return makeRect(rect.left(), rect.top(), rect.left() + rect.width(),
                    rect.top() + rect.height());
}

void offsetRect(Rect& rect, int dx, int dy)
{
    rect = makeRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

Canvas::Binding::Binding(Canvas& canvas, QPainter& painter)
    : m_canvas(canvas), m_previous(canvas.m_painter)
{
    m_canvas.m_painter = &painter;
}

Canvas::Binding::~Binding()
{
    m_canvas.m_painter = m_previous;
}

Canvas::Canvas() = default;

QFont Canvas::defaultFont()
{
    // Fixed rather than the desktop's font, so that what a canvas measures before anyone sets
    // its font is the same on every machine.
    return libraryFont(QStringLiteral("System"), 13);
}

TextMetrics Canvas::textMetrics() const
{
    const QFontMetrics metrics(m_font);
    const int height = metrics.ascent() + metrics.descent();
    return {height, qMax(0, height - QFontInfo(m_font).pixelSize())};
}

bool Canvas::withPainter(const std::function<void(QPainter&)>& draw)
{
    if (m_painter) {
        draw(*m_painter);
        return true;
    }
    if (!m_image || m_image->isNull())
        return false;
    QPainter painter(m_image);
    draw(painter);
    return true;
}

void Canvas::fillRect(const QRect& rect)
{
    if (m_brushStyle == BrushStyle::Clear)
        return;
    withPainter([&](QPainter& painter) { painter.fillRect(rect, m_brushColor); });
}

int Canvas::drawText(const QString& text, QRect& rect, unsigned flags)
{
    const QFontMetrics metrics(m_font);
    const int qtFlags = qtTextFlags(flags);
    if (flags & dt::CalcRect) {
        const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
        const int width = (flags & dt::WordBreak) && !(flags & dt::SingleLine) ? rect.width() : 0;
        const QRect extent =
            metrics.boundingRect(QRect(rect.left(), rect.top(), width, 0),
                                 qtFlags & ~(Qt::AlignHCenter | Qt::AlignRight), measured);
        rect.setWidth(extent.width());
        rect.setHeight(extent.height());
        return extent.height();
    }
    int height = 0;
    withPainter([&](QPainter& painter) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setFont(m_font);
        painter.setPen(m_fontColor);
        const std::optional<int> drawn = tricks::isOn(tricks::Trick::GlyphRuns)
                                             ? drawPlainLine(painter, text, rect, flags)
                                             : std::nullopt;
        if (drawn)
            height = *drawn;
        else {
            QRect drawnRect;
            painter.drawText(rect, qtFlags, text, &drawnRect);
            height = text.isEmpty() ? metrics.height() : drawnRect.height();
        }
        painter.restore();
    });
    return height;
}

std::optional<int> Canvas::drawPlainLine(QPainter& painter, const QString& text, const QRect& rect,
                                         unsigned flags)
{
    if (!isPlainLine(text, flags) || !hasPlainSpacing(m_font))
        return std::nullopt;
    if (!m_rawFontOf || !(*m_rawFontOf == m_font)) {
        m_rawFont = QRawFont::fromFont(m_font);
        m_rawFontOf = m_font;
    }
    if (!m_rawFont.isValid())
        return std::nullopt;
    const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(text);
    // A character the font lacks is drawn by Qt in a fallback font.
    if (glyphs.size() != text.size() || glyphs.contains(0u))
        return std::nullopt;
    const QList<QPointF> advances =
        m_rawFont.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    qreal width = 0;
    for (const QPointF& advance : advances) {
        positions.append(QPointF(width, 0));
        width += advance.x();
    }
    // Placed as Qt places a formatted line: the line's advance aligned in the rectangle, its
    // ascent and descent centred for a vertically centred line, else at the top.
    const qreal lineHeight = m_rawFont.ascent() + m_rawFont.descent();
    const int qtFlags = qtTextFlags(flags);
    qreal x = rect.x();
    if (qtFlags & Qt::AlignRight)
        x += rect.width() - width;
    else if (qtFlags & Qt::AlignHCenter)
        x += (rect.width() - width) / 2;
    qreal y = rect.y();
    if (qtFlags & Qt::AlignVCenter)
        y += (rect.height() - lineHeight) / 2;
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(x, y + m_rawFont.ascent()), run);
    return QRectF(x, y, width, lineHeight).toAlignedRect().height();
}

int Canvas::drawText(const QString& text, Rect& rect, unsigned flags)
{
    QRect qrect = toQRect(rect);
    const int height = drawText(text, qrect, flags);
    if (flags & dt::CalcRect)
        rect = toRect(qrect);
    return height;
}

QRect Canvas::copyRect(int x, int y, int width, int height, const Canvas& source, int sx, int sy)
{
    if (!source.m_image || source.m_image->isNull())
        return {};
    const qreal ratio = source.m_image->devicePixelRatio();
    const QRect pictureRect(QPoint(0, 0), source.m_image->deviceIndependentSize().toSize());
    const QRect block = QRect(sx, sy, width, height).intersected(pictureRect);
    if (block.isEmpty())
        return {};
    const QPoint target(x + block.left() - sx, y + block.top() - sy);
    const bool copied = withPainter([&](QPainter& painter) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The block is in pixels of the layout; the picture holds `ratio` device pixels for each.
        painter.drawImage(QRectF(target, block.size()), *source.m_image,
                          QRectF(QPointF(block.topLeft()) * ratio, QSizeF(block.size()) * ratio));
        painter.restore();
    });
    return copied ? QRect(target, block.size()) : QRect();
}

Bitmap::Bitmap()
{
    m_canvas.m_image = &m_image;
}

void Bitmap::setDevicePixelRatio(qreal ratio)
{
    if (ratio == m_ratio || ratio <= 0)
        return;
    m_ratio = ratio;
    remake();
}

void Bitmap::setWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    remake();
}

void Bitmap::setHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    remake();
}

void Bitmap::remake()
{
    if (m_width <= 0 || m_height <= 0) {
        m_image = QImage();
        return;
    }
    m_image = QImage(qRound(m_width * m_ratio), qRound(m_height * m_ratio), QImage::Format_RGB32);
    if (m_image.isNull())
        return;
    m_image.setDevicePixelRatio(m_ratio);
    m_image.fill(Qt::white);
}

} // namespace platform
