#include "platform/desktop/screen.h"

#include "platform/x11/screen_pixels.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace screen {

namespace {

// A little slack keeps an exact quotient (1200 / 1.5) from falling a pixel short.
constexpr qreal kSlack = 1e-9;
constexpr int kMaxPaletteDepth = 8;

int windowPixelsUpTo(int pixels, int origin, qreal scale)
{
    return origin + static_cast<int>(std::floor((pixels - origin) / scale + kSlack));
}

int windowPixelsFrom(int pixels, int origin, qreal scale)
{
    return origin + static_cast<int>(std::ceil((pixels - origin) / scale - kSlack));
}

} // namespace

QRect availableInWindowPixels(const QRect& availablePixels, QPoint origin, qreal scale)
{
    const int left = windowPixelsFrom(availablePixels.x(), origin.x(), scale);
    const int top = windowPixelsFrom(availablePixels.y(), origin.y(), scale);
    const int right =
        windowPixelsUpTo(availablePixels.x() + availablePixels.width(), origin.x(), scale);
    const int bottom =
        windowPixelsUpTo(availablePixels.y() + availablePixels.height(), origin.y(), scale);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

QSize devicePixelsOf(QSize windowSize, qreal scale)
{
    return windowSize * scale;
}

int paletteEntries(int depth)
{
    return depth > 0 && depth <= kMaxPaletteDepth ? 1 << depth : 0;
}

} // namespace screen

namespace {

QScreen* qtPrimaryScreen()
{
    // Without a GUI application there are no screens to ask.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

PrimaryScreen::PrimaryScreen()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    follow(QGuiApplication::primaryScreen());
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* primary) {
        follow(primary);
        Q_EMIT changed();
    });
    // The primary screen gone, before Qt names another one.
    connect(app, &QGuiApplication::screenRemoved, this, [this] { Q_EMIT changed(); });
    // A dock that comes, goes or changes its size under a window manager that publishes no work
    // area: Qt tells nothing of it.
    m_roomSeen = area().available;
    x11::watchDocks(*this, [this] {
        const QRect room = area().available;
        if (room == m_roomSeen)
            return;
        m_roomSeen = room;
        Q_EMIT changed();
    });
}

void PrimaryScreen::follow(QScreen* primary)
{
    if (m_followed)
        disconnect(m_followed, nullptr, this, nullptr);
    m_followed = primary;
    if (!primary)
        return;
    connect(primary, &QScreen::geometryChanged, this, [this] { Q_EMIT changed(); });
    connect(primary, &QScreen::availableGeometryChanged, this, [this] { Q_EMIT changed(); });
}

screen::Area PrimaryScreen::area() const
{
    const QScreen* primary = qtPrimaryScreen();
    if (!primary)
        return {};
    const qreal scale = primary->devicePixelRatio();
    const screen::Area qt{primary->geometry(), primary->availableGeometry(), scale};
    const std::optional<x11::ScreenPixels> pixels = x11::screenPixels(primary->name());
    if (!pixels)
        return qt;
    return {qt.geometry,
            screen::availableInWindowPixels(freeRoom(*pixels), qt.geometry.topLeft(), scale),
            scale};
}

QRect PrimaryScreen::freeRoom(const x11::ScreenPixels& pixels) const
{
    // Without a work area the docks' struts are the room, read each time (the watch on the docks
    // tells their changes).
    if (!pixels.workArea)
        return x11::roomLeftByDocks(pixels.geometry);
    // A work area may leave out a dock the manager itself keeps windows off (xfwm4's, after the
    // screen shrinks, leaves out the bottom panel): the room is what both leave. The struts are
    // read anew only when the screen or the work area changes.
    if (!m_docksRead || m_docksRead->geometry != pixels.geometry
        || m_docksRead->workArea != *pixels.workArea) {
        const QRect both = *pixels.workArea & x11::roomLeftByDocks(pixels.geometry);
        // Struts that leave nothing of the work area are not a room: the work area is.
        m_docksRead =
            DocksRead{pixels.geometry, *pixels.workArea, both.isEmpty() ? *pixels.workArea : both};
    }
    return m_docksRead->room;
}

QSize PrimaryScreen::pixels() const
{
    const QScreen* primary = qtPrimaryScreen();
    if (!primary)
        return {0, 0};
    if (const std::optional<x11::ScreenPixels> pixels = x11::screenPixels(primary->name()))
        return pixels->geometry.size();
    return screen::devicePixelsOf(primary->size(), primary->devicePixelRatio());
}

int PrimaryScreen::paletteSize() const
{
    const QScreen* primary = qtPrimaryScreen();
    return primary ? screen::paletteEntries(primary->depth()) : 0;
}

} // namespace platform
