#include "platform/widgets/image.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QString& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    m_pixmap = QPixmap(picture);
    update();
}

void Image::setStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    update();
}

void Image::paintEvent(QPaintEvent* event)
{
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Smooth scaling keeps the outlines of a picture shrunk to the control readable.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch)
        painter.drawPixmap(rect(), m_pixmap);
    else
        painter.drawPixmap(0, 0, m_pixmap);
}

} // namespace platform
