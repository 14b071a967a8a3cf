/*
 * Keeps drawing state in a canvas and applies it to whichever painter is at hand: the one bound
 * for the current painting, else a short-lived one on the canvas's own picture. Fills, text and
 * block copies all go through withPainter(), so without either target they draw nothing and report
 * 0 or an empty rectangle. Text goes out as a plain glyph run where that is possible and through
 * Qt's text layout otherwise. A Bitmap owns the picture its canvas points at and replaces it
 * whenever its size or pixel ratio changes.
 */
#include "platform/widgets/canvas.h"

#include "platform/runtime/tricks.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/plain_line.h"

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
    // Vertical centring counts only together with SingleLine; without it the text stays at the
    // top.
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
    // Narrowing keeps the low 16 bits: 40000 becomes -25536.
    return {static_cast<qint16>(left), static_cast<qint16>(top), static_cast<qint16>(right),
            static_cast<qint16>(bottom)};
}

QRect toQRect(const Rect& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

Rect toRect(const QRect& rect)
{
    // Adds the width instead of using QRect::right(), which is one less than the exclusive edge:
    // left 10 and width 20 give 30, not 29.
    return makeRect(rect.left(), rect.top(), rect.left() + rect.width(),
                    rect.top() + rect.height());
}

void offsetRect(Rect& rect, int dx, int dy)
{
    rect = makeRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

// Remembers the painter bound before, so bindings can nest; they must end in reverse order for the
// right one to come back.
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
    // With a height of 16 and a pixel size of 13 the leading is 3; a font lower than its pixel
    // size gives 0, not a negative value.
    return {height, qMax(0, height - QFontInfo(m_font).pixelSize())};
}

bool Canvas::withPainter(const std::function<void(QPainter&)>& draw)
{
    // The bound painter goes on being used after `draw`, so whatever changes its state must save
    // and restore it.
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
        // A blank stands in for an empty text, so that the measured height is that of one line.
        const QString measured = text.isEmpty() ? QStringLiteral(" ") : text;
        // Only wrapped text needs a width to break at; 0 serves for the rest.
        const int width = (flags & dt::WordBreak) && !(flags & dt::SingleLine) ? rect.width() : 0;
        const QRect extent =
            metrics.boundingRect(QRect(rect.left(), rect.top(), width, 0),
                                 qtFlags & ~(Qt::AlignHCenter | Qt::AlignRight), measured);
        rect.setWidth(extent.width());
        // Only the size changes; the rectangle's top left corner stays where the caller put it.
        rect.setHeight(extent.height());
        return extent.height();
    }
    int height = 0;
    withPainter([&](QPainter& painter) {
        painter.save();
        // Intersecting keeps a clip that the painting has already set.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setFont(m_font);
        painter.setPen(m_fontColor);
        const std::optional<int> drawn = tricks::isOn(tricks::Trick::GlyphRuns)
                                             ? drawPlainLine(painter, text, rect, flags)
                                             : std::nullopt;
        // Without a value nothing has been drawn yet, so Qt's layout can draw the text without
        // doubling it.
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
    // Must come before the layout: glyph indexes are valid only in the raw font they were taken
    // from.
    keepRawFont(m_rawFont, m_rawFontOf, m_font);
    const std::optional<PlainLine> line = layOutPlainLine(m_rawFont, m_font, text, rect, flags);
    if (!line)
        return std::nullopt;
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(line->glyphs);
    run.setPositions(line->positions);
    // The glyphs take their colour from the pen that drawText() set on the painter.
    painter.drawGlyphRun(line->origin, run);
    return line->height;
}

int Canvas::drawText(const QString& text, Rect& rect, unsigned flags)
{
    QRect qrect = toQRect(rect);
    const int height = drawText(text, qrect, flags);
    // Plain drawing leaves the caller's rectangle alone; only a measurement is written back.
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
    // Shifts the target by what was cut off at the left and top: with x 10, sx -3 and width 8, the
    // block starts at 0, is 5 wide and lands at 13.
    const QPoint target(x + block.left() - sx, y + block.top() - sy);
    const bool copied = withPainter([&](QPainter& painter) {
        painter.save();
        // Replaces the destination pixels instead of blending with them.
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
    // The canvas keeps a plain pointer to this member, which stays valid because remake() assigns
    // to the same object and a Bitmap cannot be copied.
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

// Whatever was drawn before is lost. While one side is still 0 there is no picture, so the first
// appears once both sides are set.
void Bitmap::remake()
{
    if (m_width <= 0 || m_height <= 0) {
        m_image = QImage();
        return;
    }
    // Rounds to whole device pixels: a width of 101 at ratio 1.5 gives 152.
    m_image = QImage(qRound(m_width * m_ratio), qRound(m_height * m_ratio), QImage::Format_RGB32);
    if (m_image.isNull())
        return;
    // From here on painters on the picture take layout coordinates and scale them themselves.
    m_image.setDevicePixelRatio(m_ratio);
    m_image.fill(Qt::white);
}

} // namespace platform
