#include "platform/system/common/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace platform::screen {

namespace {

constexpr int kMaxPaletteDepth = 8;

QScreen* primaryScreen()
{
    // Without a GUI application there are no screens to ask.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

QSize clientAreaBelowCaption(const QRect& available, int captionHeight)
{
    const int right = available.x() + available.width();
    const int bottom = available.y() + available.height();
    return {std::max(right, 0), std::max(bottom - captionHeight, 0)};
}

QSize inDevicePixels(const QSize& size, qreal devicePixelRatio)
{
    return {qRound(size.width() * devicePixelRatio), qRound(size.height() * devicePixelRatio)};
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
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            height = std::max(height, window->frameMargins().top());
    return height;
}

QSize primaryFullScreenClientArea()
{
    const QScreen* screen = primaryScreen();
    return screen ? clientAreaBelowCaption(screen->availableGeometry(), captionHeight())
                  : QSize(0, 0);
}

QSize primaryScreenPixels()
{
    const QScreen* screen = primaryScreen();
    return screen ? inDevicePixels(screen->geometry().size(), screen->devicePixelRatio())
                  : QSize(0, 0);
}

int primaryPaletteSize()
{
    const QScreen* screen = primaryScreen();
    return screen ? paletteEntries(screen->depth()) : 0;
}

} // namespace platform::screen
