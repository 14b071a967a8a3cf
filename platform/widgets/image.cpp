#include "platform/widgets/image.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QPixelFormat>

#include <optional>
#include <utility>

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

namespace {

// The opacity `levels` gives each colour of the indexed `picture`, or none when it gives one
// colour several.
std::optional<QList<int>> opacityPerColour(const QImage& picture, const QImage& levels)
{
    QList<int> opacity(picture.colorCount(), -1);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            int& known = opacity[picture.pixelIndex(x, y)];
            const int level = qGray(levels.pixel(x, y));
            if (known >= 0 && known != level)
                return std::nullopt;
            known = level;
        }
    return opacity;
}

// `picture` with the grey levels of `matte` as its opacity; as it is when the matte is missing or
// of another size. A matte that gives each colour of an indexed picture one opacity goes into its
// colour table, so the picture is painted from the small copy that was read; any other is set
// pixel by pixel in the format the picture is painted in.
QImage throughMatte(QImage picture, const QString& matte)
{
    const QImage levels = readPicture(matte);
    if (levels.size() != picture.size())
        return picture;
    if (picture.format() == QImage::Format_Indexed8) {
        if (const auto opacity = opacityPerColour(picture, levels)) {
            QList<QRgb> colours = picture.colorTable();
            for (qsizetype i = 0; i < colours.size(); ++i) {
                const QRgb c = colours[i];
                colours[i] = qRgba(qRed(c), qGreen(c), qBlue(c), qMax(0, opacity->at(i)));
            }
            picture.setColorTable(colours);
            return picture;
        }
    }
    QImage shown = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb c = line[x];
            line[x] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), qGray(levels.pixel(x, y))));
        }
    }
    return shown;
}

} // namespace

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

void Image::setMatte(const QString& matte)
{
    if (matte == m_matte)
        return;
    m_matte = matte;
    updateOpaque();
    update();
}

void Image::updateOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent, m_stretch && !m_picture.isEmpty() && m_matte.isEmpty()
                                              && isOpaquePicture(m_picture));
}

void Image::paintEvent(QPaintEvent* event)
{
    // The picture is read each time it is painted and the control keeps no copy of it: the
    // pictures are small, stored in the program, and a picture control is painted only when it
    // is shown or uncovered, so reading costs less than a copy held all the time.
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
