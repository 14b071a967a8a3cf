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

Panel::Rings Panel::rings() const
{
    auto inside = [](const QRect& rect, int width) {
        return rect.adjusted(width, width, -width, -width);
    };
    Rings rings;
    rings.insideOuter = inside(rect(), m_bevelOuter == BevelNone ? 0 : m_bevelWidth);
    rings.insideBorder = inside(rings.insideOuter, qMax(0, m_borderWidth));
    rings.interior = inside(rings.insideBorder, m_bevelInner == BevelNone ? 0 : m_bevelWidth);
    return rings;
}

QFont Panel::captionFont() const
{
    const int width = interior().width();
    if (!m_fitted || m_fitted->caption != caption() || m_fitted->width != width
        || m_fitted->alignment != alignment() || !(m_fitted->font == font()))
        m_fitted = FittedFont{caption(), font(), width, alignment(),
                              fittingFont(font(), caption(), width, alignment())};
    return m_fitted->fitted;
}

QRegion Panel::colorArea() const
{
    const Rings rings = this->rings();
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
    if (m_borderWidth > 0)
        painter.fillRect(rings.insideOuter, toQColor(color()));
    bevel(m_bevelInner, rings.insideBorder);

    canvas.setBrushColor(toQColor(color()));
    canvas.setBrushStyle(Canvas::BrushStyle::Solid);
    QRect interior = rings.interior;
    canvas.fillRect(interior);
    canvas.setFontColor(toQColor(fontColor()));
    if (!caption().isEmpty()) {
        canvas.setFont(captionFont());
        canvas.drawText(caption(), interior,
                        dt::SingleLine | dt::VCenter | dt::ExpandTabs | alignmentFlag(alignment()));
    }
    // What a subclass measures after the plain painting is in the panel's own font.
    canvas.setFont(font());
}

} // namespace platform
