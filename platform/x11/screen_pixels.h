// A screen of Qt's in the X server's own device pixels, which Qt gives only in window
// coordinates: its rectangle (the RandR monitor Qt named the screen after, or the root window),
// the work area the window manager publishes on it, and what the docks' struts leave of it; and a
// watch on the docks that may change that room where the manager publishes no work area. Nothing
// off X11.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace platform::x11 {

struct ScreenPixels {
    QRect geometry;
    // The part of the screen the window manager's work area covers; none where it publishes none.
    std::optional<QRect> workArea;
};

// The screen that Qt calls `name`, or where the server has no monitor of that name, its whole
// root window.
std::optional<ScreenPixels> screenPixels(const QString& name);

// What the struts of the shown docks (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT) leave of
// `screen`: the docks found among the root's children, their children (a dock in a frame of the
// manager's) and the manager's clients. The whole screen off X11.
QRect roomLeftByDocks(const QRect& screen);

// Where the window manager publishes no work area: calls `changed` (from the event loop) whenever
// a window below the root is mapped, unmapped, moved or resized, which may change the room the
// docks leave; an object owned by `parent`. Nothing off X11 or where a work area is published.
QObject* watchDocks(QObject& parent, std::function<void()> changed);

} // namespace platform::x11
