#include "platform/widgets/panel.h"

#include "platform/widgets/accessible.h"
#include "platform/widgets/fonts.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtWidgets/qdrawutil.h>

namespace platform {

Panel::Panel(QWidget* parent) : QWidget(parent)
{
    // The panel paints every pixel itself, so Qt need not erase behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    applyFont();
}

void Panel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
    announceNameChange(this);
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

void Panel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void Panel::setColor(Color color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Panel::setFontColor(Color color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update();
}

void Panel::setFontName(const QString& name)
{
    if (name == m_layoutFont.name)
        return;
    m_layoutFont.name = name;
    applyFont();
}

void Panel::setFontHeight(int height)
{
    if (height == m_layoutFont.height)
        return;
    m_layoutFont.height = height;
    applyFont();
}

void Panel::setFontBold(bool bold)
{
    if (bold == m_layoutFont.bold)
        return;
    m_layoutFont.bold = bold;
    applyFont();
}

void Panel::applyFont()
{
    setFont(m_layoutFont.toFont());
    update();
}

void Panel::invalidateRect(const Rect& rect) { update(toQRect(rect)); }

void Panel::paint(Canvas& canvas) { paintPanel(canvas); }

void Panel::paintPanel(Canvas& canvas)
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
        painter.fillRect(rect, toQColor(m_color));
        rect.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    }
    bevel(m_bevelInner);

    canvas.setBrushColor(toQColor(m_color));
    canvas.setBrushStyle(Canvas::BrushStyle::Solid);
    canvas.fillRect(rect);
    canvas.setFont(font());
    canvas.setFontColor(toQColor(m_fontColor));
    if (m_caption.isEmpty())
        return;
    canvas.drawText(m_caption, rect,
                    dt::SingleLine | dt::VCenter | dt::ExpandTabs | alignmentFlag(m_alignment));
}

void Panel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const Canvas::Binding binding(m_canvas, painter);
    paint(m_canvas);
}

} // namespace platform
