#include "platform/widgets/image.h"

#include <QPaintEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace platform {

QImage readPicture(const QString& path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QString& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    m_drawn = QPixmap();
    update();
}

void Image::setStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    m_drawn = QPixmap();
    update();
}

void Image::resizeEvent(QResizeEvent* event)
{
    m_drawn = QPixmap();
    QWidget::resizeEvent(event);
}

void Image::hideEvent(QHideEvent* event)
{
    m_drawn = QPixmap();
    QWidget::hideEvent(event);
}

void Image::paintEvent(QPaintEvent* event)
{
    const qreal ratio = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.devicePixelRatio() != ratio) {
        // Read as an image, not a pixmap: a pixmap read from a file stays in Qt's pixmap cache.
        const QImage source = readPicture(m_picture);
        if (source.isNull())
            return;
        // Scaled once, smoothly, to the device pixels it covers; every painting then copies it.
        const QSize target = (m_stretch ? size() : source.size()) * ratio;
        m_drawn = QPixmap::fromImage(
            source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_drawn.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(0, 0, m_drawn);
}

} // namespace platform
