/*
 * Paints a bevelled box from the outside in and draws a caption in what remains. rings() derives
 * the nested rectangles from the widget's size, bevels and border, and both painting and
 * colorArea() use them, so the area reported for a colour change agrees with the pixels drawn.
 * interiorContent() gathers colours, text, fitted font and flags for both paint() and
 * captionContent(). The setters only ask for a repaint, since nothing derived from the widths is
 * stored without being checked again.
 */
#include "platform/widgets/panel.h"

#include "platform/widgets/fonts.h"

#include <QPainter>
#include <QtWidgets/qdrawutil.h>

namespace platform {

Panel::Panel(QWidget* parent) : CaptionControl(Qt::AlignHCenter, parent)
{
    // The panel paints every pixel itself, so Qt need not erase behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::setBevelOuter(Bevel bevel)
{
    if (bevel == m_bevelOuter)
        return;
    m_bevelOuter = bevel;
    update();
}

void Panel::setBevelInner(Bevel bevel)
{
    if (bevel == m_bevelInner)
        return;
    m_bevelInner = bevel;
    update();
}

void Panel::setBevelWidth(int width)
{
    if (width == m_bevelWidth)
        return;
    m_bevelWidth = width;
    update();
}

void Panel::setBorderWidth(int width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    update();
}

void Panel::invalidateRect(const Rect& rect)
{
    update(toQRect(rect));
}

// For a 100 by 40 panel with both bevels on, bevel width 2 and border 3, the rings are 96 by 36 at
// (2, 2), 90 by 30 at (5, 5) and 86 by 26 at (7, 7).
Panel::Rings Panel::rings() const
{
    auto inside = [](const QRect& rect, int width) {
        return rect.adjusted(width, width, -width, -width);
    };
    Rings rings;
    rings.insideOuter = inside(rect(), m_bevelOuter == BevelNone ? 0 : m_bevelWidth);
    // A negative border counts as none, as in paint(); unclamped, it would push the ring outwards.
    rings.insideBorder = inside(rings.insideOuter, qMax(0, m_borderWidth));
    rings.interior = inside(rings.insideBorder, m_bevelInner == BevelNone ? 0 : m_bevelWidth);
    return rings;
}

QFont Panel::captionFont() const
{
    const int width = interior().width();
    // The fitted font is kept until one of its inputs differs. Height is not among them, so a
    // purely vertical resize reuses it.
    if (!m_fitted || m_fitted->caption != caption() || m_fitted->width != width
        || m_fitted->alignment != alignment() || !(m_fitted->font == font()))
        m_fitted = FittedFont{caption(), font(), width, alignment(),
                              fittingFont(font(), caption(), width, alignment(), &m_measure)};
    return m_fitted->fitted;
}

CaptionContent Panel::interiorContent() const
{
    return {interior(),
            toQColor(color()),
            caption(),
            captionFont(),
            toQColor(fontColor()),
            dt::SingleLine | dt::VCenter | dt::ExpandTabs | alignmentFlag(alignment())};
}

std::optional<CaptionContent> Panel::captionContent() const
{
    if (metaObject() != &Panel::staticMetaObject)
        return std::nullopt;
    return interiorContent();
}

QRegion Panel::colorArea() const
{
    const Rings rings = this->rings();
    // The border's frame plus the interior, leaving out the inner bevel between them. With no
    // border the subtraction leaves nothing.
    return QRegion(rings.insideOuter).subtracted(rings.insideBorder) + rings.interior;
}

void Panel::paint(Canvas& canvas)
{
    QPainter& painter = *canvas.painter();
    const QPalette& pal = palette();
    const Rings rings = this->rings();
    auto bevel = [&](Bevel kind, const QRect& outerEdge) {
        if (kind != BevelNone)
            qDrawShadePanel(&painter, outerEdge, pal, kind == BevelLowered, m_bevelWidth, nullptr);
    };
    bevel(m_bevelOuter, rect());
    // This fills the whole area inside the outer bevel, not just the frame, so it has to come
    // before the inner bevel and the interior.
    if (m_borderWidth > 0)
        painter.fillRect(rings.insideOuter, toQColor(color()));
    bevel(m_bevelInner, rings.insideBorder);

    const CaptionContent content = interiorContent();
    canvas.setBrushColor(content.background);
    canvas.setBrushStyle(Canvas::BrushStyle::Solid);
    QRect interior = content.area;
    canvas.fillRect(interior);
    canvas.setFontColor(content.pen);
    if (!content.text.isEmpty()) {
        canvas.setFont(content.font);
        canvas.drawText(content.text, interior, content.flags);
    }
    // What a subclass measures after the plain painting is in the panel's own font.
    canvas.setFont(font());
}

} // namespace platform
