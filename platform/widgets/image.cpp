#include "platform/widgets/image.h"

#include <QPaintEvent>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <utility>

namespace platform {

QImage readPicture(const QString& path)
{
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {

// `picture` with the grey levels of `matte` as its opacity; opaque when the matte is missing or of
// another size.
QImage throughMatte(QImage picture, const QString& matte)
{
    const QImage levels = readPicture(matte);
    if (levels.size() != picture.size())
        return picture;
    picture.setAlphaChannel(levels.convertToFormat(QImage::Format_Grayscale8));
    return picture;
}

} // namespace

Image::Image(QWidget* parent) : QWidget(parent) {}

void Image::setPicture(const QString& picture)
{
    if (picture == m_picture)
        return;
    m_picture = picture;
    update();
}

void Image::setStretch(bool stretch)
{
    if (stretch == m_stretch)
        return;
    m_stretch = stretch;
    update();
}

void Image::setMatte(const QString& matte)
{
    if (matte == m_matte)
        return;
    m_matte = matte;
    update();
}

void Image::paintEvent(QPaintEvent* event)
{
    // The picture is read each time it is painted and the control keeps no copy of it: the
    // pictures are small, stored uncompressed in the program, and a picture control is painted
    // only when it is shown or uncovered, so reading costs less than a copy held all the time.
    // Read as an image, not a pixmap: a pixmap read from a file stays in Qt's pixmap cache.
    QImage source = readPicture(m_picture);
    if (source.isNull())
        return;
    if (!m_matte.isEmpty())
        source = throughMatte(std::move(source), m_matte);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Stretched smoothly, straight to the device pixels it covers.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(m_stretch ? rect() : QRect(QPoint(), source.size()), source);
}

} // namespace platform
