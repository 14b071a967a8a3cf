// Whether an X server takes a connection on a display, asked before Qt's X11 platform opens the
// same display: without one, Qt aborts the program.
#pragma once

namespace platform::x11 {

// True when the X server of `display` (as "-display" names it; null for DISPLAY) accepts a
// connection. The connection is closed again at once. A build without xcb cannot ask and answers
// true: Qt's own X11 platform, where it has one, tries.
bool displayOpens(const char* display);

// Whether the build asks the X server at all (it has xcb).
bool asksTheServer();

} // namespace platform::x11
