#include "platform/widgets/panel.h"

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

void Panel::invalidateRect(const Rect& rect) { update(toQRect(rect)); }

void Panel::paint(Canvas& canvas)
{
    QPainter& painter = *canvas.painter();
    const QPalette& pal = palette();
    QRect rect = this->rect();
    auto bevel = [&](Bevel kind) {
        if (kind == BevelNone)
            return;
        qDrawShadePanel(&painter, rect, pal, kind == BevelLowered, m_bevelWidth, nullptr);
        rect.adjust(m_bevelWidth, m_bevelWidth, -m_bevelWidth, -m_bevelWidth);
    };
    bevel(m_bevelOuter);
    if (m_borderWidth > 0) {
        painter.fillRect(rect, toQColor(color()));
        rect.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    }
    bevel(m_bevelInner);

    canvas.setBrushColor(toQColor(color()));
    canvas.setBrushStyle(Canvas::BrushStyle::Solid);
    canvas.fillRect(rect);
    canvas.setFont(font());
    canvas.setFontColor(toQColor(fontColor()));
    if (caption().isEmpty())
        return;
    canvas.drawText(caption(), rect,
                    dt::SingleLine | dt::VCenter | dt::ExpandTabs | alignmentFlag(alignment()));
}

} // namespace platform
