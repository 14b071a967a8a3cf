#include "platform/widgets/caption_control.h"

#include "platform/widgets/accessible.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

CaptionControl::CaptionControl(Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_alignment(alignment)
{
    applyFont();
}

void CaptionControl::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    textChanged();
    update();
    announceNameChange(this);
}

void CaptionControl::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void CaptionControl::setColor(Color color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void CaptionControl::setFontColor(Color color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    update();
}

void CaptionControl::setFontName(const QString& name)
{
    if (name == m_layoutFont.name)
        return;
    m_layoutFont.name = name;
    applyFont();
}

void CaptionControl::setFontHeight(int height)
{
    if (height == m_layoutFont.height)
        return;
    m_layoutFont.height = height;
    applyFont();
}

void CaptionControl::setFontBold(bool bold)
{
    if (bold == m_layoutFont.bold)
        return;
    m_layoutFont.bold = bold;
    applyFont();
}

void CaptionControl::applyFont()
{
    setFont(m_layoutFont.toFont());
    textChanged();
    update();
}

void CaptionControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    const Canvas::Binding binding(m_canvas, painter);
    paint(m_canvas);
}

} // namespace platform
