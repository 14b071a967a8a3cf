/*
 * Writes two properties straight onto the native window, which must therefore exist already;
 * without one the call does nothing. The desktop number is replaced, while the state list is only
 * added to, so calling again does not repeat the sticky entry.
 */
#include "platform/x11/workspace_hints.h"

#include "platform/x11/xcb_connection.h"

#include <cstdint>

namespace platform::x11 {

namespace {

// The desktop number that stands for all of them.
constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;

} // namespace

void hintEveryWorkspace(const QWindow& window)
{
    xcb_connection_t* const connection = x11::connection();
    const xcb_window_t id = windowOf(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    // Missing atoms are made, so none here means a request failed; that is checked before either
    // property is written.
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP", false);
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE", false);
    const xcb_atom_t sticky = atom(connection, "_NET_WM_STATE_STICKY", false);
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1,
                        &kEveryDesktop);
    // The sticky state besides the states the window has.
    if (!listHolds(connection, id, state, sticky).value_or(false))
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                            &sticky);
    xcb_flush(connection);
}

} // namespace platform::x11
