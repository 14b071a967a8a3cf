/*
 * Reads the primary screen's facts from Qt and its platform handles, and works out from them the
 * room a full-screen window's client area has. The readings go through primaryScreen(), which
 * gives null unless there are both a GUI application and a platform handle, so they use handle()
 * without a further test and fall back to zeros. primaryFullScreenClientArea() passes the fetched
 * geometry and captionHeight() to clientAreaBelowCaption(), which itself asks no screen.
 */
#include "platform/system/common/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <cmath>

namespace platform::screen {

namespace {

constexpr int kMaxPaletteDepth = 8;

QScreen* primaryScreen()
{
    // Without a GUI application there are no screens to ask.
    QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                          ? QGuiApplication::primaryScreen()
                          : nullptr;
    return screen && screen->handle() ? screen : nullptr;
}

// A length of device pixels in window coordinates, whole window pixels only.
int windowPixels(int nativeLength, qreal scale)
{
    // A little slack keeps an exact quotient (1200 / 1.5) from falling a pixel short.
    constexpr qreal kSlack = 1e-9;
    return nativeLength <= 0 ? 0 : static_cast<int>(std::floor(nativeLength / scale + kSlack));
}

} // namespace

QSize clientAreaBelowCaption(const QRect& nativeAvailable, int nativeCaption, QPoint origin,
                             qreal scale)
{
    // Only the distance from the origin is scaled, never the position: with origin x 1920, a width
    // of 2400 device pixels and scale 1.5, `right` is 2400, which makes 1600 window pixels and an
    // edge at 1920 + 1600 = 3520.
    const int right = nativeAvailable.x() + nativeAvailable.width() - origin.x();
    const int bottom = nativeAvailable.y() + nativeAvailable.height() - nativeCaption - origin.y();
    // On a screen left of or above the desktop's zero point the edge can come out negative; it is
    // then taken as 0.
    return {std::max(origin.x() + windowPixels(right, scale), 0),
            std::max(origin.y() + windowPixels(bottom, scale), 0)};
}

int paletteEntries(int depth)
{
    return depth > 0 && depth <= kMaxPaletteDepth ? 1 << depth : 0;
}

int captionHeight()
{
    if (!primaryScreen())
        return 0;
    int height = 0;
    // A window has no handle until its native window is created, so that is tested before the
    // margins are read.
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->handle())
            height = std::max(height, window->handle()->frameMargins().top());
    return height;
}

QSize primaryFullScreenClientArea()
{
    const QScreen* screen = primaryScreen();
    return screen ? clientAreaBelowCaption(screen->handle()->availableGeometry(), captionHeight(),
                                           screen->geometry().topLeft(), screen->devicePixelRatio())
                  : QSize(0, 0);
}

QPoint primaryScreenOrigin()
{
    const QScreen* screen = primaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint(0, 0);
}

QSize primaryScreenPixels()
{
    const QScreen* screen = primaryScreen();
    return screen ? screen->handle()->geometry().size() : QSize(0, 0);
}

int primaryPaletteSize()
{
    const QScreen* screen = primaryScreen();
    return screen ? paletteEntries(screen->depth()) : 0;
}

} // namespace platform::screen
