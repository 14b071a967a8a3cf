#include "platform/widgets/image.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QPixelFormat>

namespace platform {

namespace {

void setUpReader(QImageReader& reader, const QString& path)
{
    reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
    reader.setFileName(path);
    reader.setAutoDetectImageFormat(false);
}

bool hasAlpha(QImage::Format format)
{
    return QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
}

} // namespace

QImage readPicture(const QString& path)
{
    QImageReader reader;
    setUpReader(reader, path);
    return reader.read();
}

bool isOpaquePicture(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    QImageReader reader;
    setUpReader(reader, path);
    if (!reader.canRead())
        return false;
    if (const QImage::Format format = reader.imageFormat();
        format != QImage::Format_Invalid && format != QImage::Format_Indexed8)
        return !hasAlpha(format);
    // An indexed picture's colours may carry transparency: only the picture itself tells.
    const QImage picture = reader.read();
    return !picture.isNull() && !picture.hasAlphaChannel();
}

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QString& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    updateOpaque();
    update();
}

void Image::setStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    updateOpaque();
    update();
}

void Image::updateOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent,
                 m_stretch && !m_picture.isEmpty() && isOpaquePicture(m_picture));
}

void Image::paintEvent(QPaintEvent* event)
{
    // The picture is read each time it is painted and the control keeps no copy of it: the
    // pictures are small, stored uncompressed in the program, and a picture control is painted
    // only when it is shown or uncovered, so reading costs less than a copy held all the time.
    // Read as an image, not a pixmap: a pixmap read from a file stays in Qt's pixmap cache.
    const QImage source = readPicture(m_picture);
    if (source.isNull())
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Stretched smoothly, straight to the device pixels it covers.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_stretch ? rect() : QRect(QPoint(), source.size()), source);
}

} // namespace platform
