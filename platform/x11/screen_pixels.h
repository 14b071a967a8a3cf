// A screen of Qt's in the X server's own device pixels, which Qt gives only in window
// coordinates: its rectangle (the RandR monitor Qt named the screen after, or the root window)
// and its free room: the part the window manager leaves to windows (its work area), or where it
// publishes none, what the docks' struts leave; and a watch on the docks that may change that
// room. Nothing off X11.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace platform::x11 {

struct ScreenPixels {
    QRect geometry;
    QRect workArea;
};

// The screen that Qt calls `name`, or where the server has no monitor of that name, its whole
// root window.
std::optional<ScreenPixels> screenPixels(const QString& name);

// Where the window manager publishes no work area: calls `changed` (from the event loop) whenever
// a window below the root is mapped, unmapped, moved or resized, which may change the room the
// docks leave; an object owned by `parent`. Nothing off X11 or where a work area is published.
QObject* watchDocks(QObject& parent, std::function<void()> changed);

} // namespace platform::x11
