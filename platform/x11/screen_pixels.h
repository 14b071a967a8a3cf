// A screen of Qt's in the X server's own device pixels, which Qt gives only in window
// coordinates: its rectangle (the RandR monitor Qt named the screen after, or the root window)
// and the part of it the window manager leaves to windows (its work area). Nothing off X11.
#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace platform::x11 {

struct ScreenPixels {
    QRect geometry;
    QRect workArea;
};

// The screen that Qt calls `name`, or where the server has no monitor of that name, its whole
// root window.
std::optional<ScreenPixels> screenPixels(const QString& name);

} // namespace platform::x11
