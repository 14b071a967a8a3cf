// Keeping a top-level window on every workspace of the desktop. Qt has no such window property,
// so on X11 the window gives the window manager the hints itself before each showing; elsewhere
// this does nothing.
#pragma once

class QWidget;

namespace platform {

// From its next showing on, the window shows on every workspace: where the window system has
// workspaces and the window manager follows the common desktop hints of a window it takes on.
void showOnEveryWorkspace(QWidget& window);

} // namespace platform
