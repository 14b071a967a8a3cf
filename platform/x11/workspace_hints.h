// The hints that put a top-level window on every workspace, which Qt has no window property for:
// on desktop "all" and in the sticky state, for the window manager to read when it takes the
// window on. Nothing off X11.
#pragma once

class QWindow;

namespace platform::x11 {

// Gives the window, before it is mapped, the hints that ask for every workspace.
void hintEveryWorkspace(const QWindow& window);

} // namespace platform::x11
