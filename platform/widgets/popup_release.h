// Gives back what a popup window holds while it is hidden: the picture that it is painted into,
// made again at its size the next time it shows. A popup menu is open for seconds in a run of
// hours; kept, its picture would stay written memory all the while.
#pragma once

class QWidget;

namespace platform {

// From now on, each time `popup` is hidden, its picture is shrunk as it hides and the memory its
// showing left is given back from the event loop (see giveBackUnusedMemory()). The widget itself,
// its actions and its accessibility stay as they are; its native window is never made for it
// while it is hidden.
void releaseWhileHidden(QWidget& popup);

} // namespace platform
