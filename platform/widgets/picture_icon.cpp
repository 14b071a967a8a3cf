/*
 * Supplies a window icon from a list of picture files, holding only their sizes and paths. Each
 * request goes through pictureFor(), which picks one entry from the list sorted by the
 * constructor; pixmap() then reads that file and shrinks it if needed, and paint() draws the
 * result of pixmap().
 */
#include "platform/widgets/picture_icon.h"

#include "platform/widgets/image.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace platform {

namespace {

class PictureIconEngine final : public QIconEngine {
public:
    explicit PictureIconEngine(QList<IconPicture> pictures) : m_pictures(std::move(pictures))
    {
        // pictureFor() relies on ascending order: its first match is the smallest that fits, and
        // the last entry is the largest.
        std::sort(m_pictures.begin(), m_pictures.end(),
                  [](const IconPicture& a, const IconPicture& b) { return a.size < b.size; });
    }

    // The mode and state are not told apart: the icon is a window's, always drawn as it is.
    QPixmap pixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const IconPicture* picture = pictureFor(size);
        if (!picture)
            return {};
        QImage image = readPicture(picture->path);
        if (image.isNull())
            return {};
        // Pictures are only shrunk: with sizes 16, 32 and 48, a request for 24 scales the 32 down,
        // while one for 64 gets the 48 as it is.
        if (image.width() > size.width() || image.height() > size.height())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QPixmap::fromImage(std::move(image));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Asks for device pixels: a 16 by 16 rectangle at ratio 2 needs a 32 pixel picture, which
        // the ratio set below draws across 16 units again.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const IconPicture* picture = pictureFor(size);
        if (!picture)
            return {};
        // Answered from the listed size without reading the file.
        return QSize(picture->size, picture->size).boundedTo(size);
    }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        QList<QSize> sizes;
        for (const IconPicture& picture : m_pictures)
            sizes.append(QSize(picture.size, picture.size));
        return sizes;
    }

    bool isNull() override { return m_pictures.isEmpty(); }
    QString key() const override { return QStringLiteral("platform::PictureIconEngine"); }
    // The copy takes the list of paths, so no picture is read here.
    QIconEngine* clone() const override { return new PictureIconEngine(m_pictures); }

private:
    // The smallest picture that covers `size`, else the largest there is.
    const IconPicture* pictureFor(const QSize& size) const
    {
        if (m_pictures.isEmpty())
            return nullptr;
        const int wanted = std::max(size.width(), size.height());
        for (const IconPicture& picture : m_pictures)
            if (picture.size >= wanted)
                return &picture;
        return &m_pictures.last();
    }

    QList<IconPicture> m_pictures;
};

} // namespace

QIcon pictureIcon(const QList<IconPicture>& pictures)
{
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new PictureIconEngine(pictures));
}

} // namespace platform
