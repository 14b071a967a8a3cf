// What the pixel tests share: a fixed look, a widget rendered into a picture, ink found in
// rendered pictures, and counting the paint events a widget receives.
#pragma once

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPaintEvent>
#include <QPalette>
#include <QRect>
#include <QRegion>
#include <QStyleFactory>
#include <QWidget>

namespace testpixels {

inline constexpr QRgb kFace = 0xFFC0C0C0;   // clBtnFace
inline constexpr QRgb kShadow = 0xFF808080; // clBtnShadow
inline constexpr QRgb kGrayText = 0xFF6E6E6E;

// Fusion with a palette whose system colours are known, so that pixels can be compared.
inline void useFixedLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette(QColor::fromRgb(kFace));
    palette.setColor(QPalette::Button, QColor::fromRgb(kFace));
    palette.setColor(QPalette::Window, QColor::fromRgb(kFace));
    palette.setColor(QPalette::Dark, QColor::fromRgb(kShadow));
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgb(kGrayText));
    QApplication::setPalette(palette);
}

// The widget painted into a picture of its size, over a ground of `under` where it paints
// nothing.
inline QImage rendered(QWidget& widget, QRgb under = 0xFF000000)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(under);
    widget.render(&image);
    return image;
}

// Rows (or columns) of `area` in `image` that hold a pixel other than `background`.
inline QList<int> inkRows(const QImage& image, const QRect& area, QRgb background)
{
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background) {
                rows.append(y);
                break;
            }
    return rows;
}

inline QList<int> inkColumns(const QImage& image, const QRect& area, QRgb background)
{
    QList<int> columns;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixel(x, y) != background) {
                columns.append(x);
                break;
            }
    return columns;
}

// The first row of each run of consecutive rows in `rows` (sorted).
inline QList<int> runStarts(const QList<int>& rows)
{
    QList<int> starts;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] != rows[i - 1] + 1)
            starts.append(rows[i]);
    return starts;
}

inline int countPixels(const QImage& image, QRgb color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color ? 1 : 0;
    return count;
}

// Records the region of every paint event its target receives.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QObject* target) { target->installEventFilter(this); }

    QList<QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return QObject::eventFilter(watched, event);
    }
};

} // namespace testpixels
