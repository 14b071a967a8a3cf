// The primary screen as the program's placements and its report read it: the area windows may
// take, in the window coordinates Qt places windows by, and the screen's size and colours in
// device pixels. Qt's own primary screen, with the device pixels from the X server on X11 (Qt
// gives them only scaled) and from Qt's window coordinates times the scale elsewhere; or a screen
// that a test gives a window. Without a screen every size is 0.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <optional>

class QScreen;

namespace platform {

namespace x11 {
struct ScreenPixels;
}

namespace screen {

// A screen in window coordinates.
struct Area {
    QRect geometry;  // the whole screen
    QRect available; // what windows may take: the screen less the desktop's panels
    qreal scale = 1; // the size of a window pixel in device pixels

    bool operator==(const Area&) const = default;
};

// The part of a screen that windows may take, in window coordinates, from its rectangle in device
// pixels: `origin` is the screen's top-left corner, where device pixels and window coordinates
// meet, and `scale` the size of a window pixel in device pixels. An edge that falls inside a
// window pixel is taken at the window pixel that lies wholly inside, so a window that fills the
// area stays on the screen.
QRect availableInWindowPixels(const QRect& availablePixels, QPoint origin, qreal scale);

// The device pixels of a size in window coordinates, as Qt rounds them.
QSize devicePixelsOf(QSize windowSize, qreal scale);

// Palette entries of a display of `depth` bits per pixel: 2^depth up to 8 bits, else none.
int paletteEntries(int depth);

} // namespace screen

class Screen : public QObject {
    Q_OBJECT

public:
    virtual screen::Area area() const = 0;
    // The size in device pixels.
    virtual QSize pixels() const = 0;
    // Palette entries of the display; 0 on a display without a palette.
    virtual int paletteSize() const = 0;

Q_SIGNALS:
    // Another screen became the primary one, or the primary one changed its size, its place or
    // the area it leaves to windows.
    void changed();
};

// Qt's primary screen, whichever it is at the time.
class PrimaryScreen final : public Screen {
public:
    PrimaryScreen();

    screen::Area area() const override;
    QSize pixels() const override;
    int paletteSize() const override;

private:
    void follow(QScreen* primary);
    // The room windows may take on the screen, in device pixels.
    QRect freeRoom(const x11::ScreenPixels& pixels) const;

    QPointer<QScreen> m_followed;
    // The free room when the docks last changed.
    QRect m_roomSeen;
    // Where the manager publishes a work area: the room, with the screen and the work area it was
    // read for.
    struct DocksRead {
        QRect geometry;
        QRect workArea;
        QRect room;
    };
    mutable std::optional<DocksRead> m_docksRead;
};

} // namespace platform
