// How Qt's X11 platform sends the program's pictures to the X server: through the display
// connection rather than shared memory, unless the user chose otherwise (QT_XCB_NO_MITSHM). The
// window repaints a few small panels every two seconds: shared memory saves no copying worth
// having there, and every shared-memory picture costs a completion event that wakes the program;
// without them it wakes a quarter as often.
#pragma once

namespace platform::x11 {

// Before the application object is built, which reads the choice.
void preferPlainImageTransfer();

} // namespace platform::x11
