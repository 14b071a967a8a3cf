#include "platform/x11/display_probe.h"

#include <xcb/xcb.h>

namespace platform::x11 {

bool displayOpens(const char* display)
{
    // xcb gives a connection object even when it fails, to be asked and freed.
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

bool asksTheServer()
{
    return true;
}

} // namespace platform::x11
