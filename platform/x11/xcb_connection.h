// What every X11 request of the program shares: Qt's own connection to the X server, atoms by
// name, replies owned, a window's list of atoms and the window manager's list of the hints it
// supports. Only the files of this folder include xcb.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

class QWindow;

namespace platform::x11 {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// A reply of the X server, freed with the C library as xcb asks.
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

// Qt's connection, or null where the display platform is not X11.
xcb_connection_t* connection();

// The root window of the connection's first screen, the one Qt's windows live on.
xcb_window_t rootWindow(xcb_connection_t* connection);

// The X11 window of `window`, or none while it has no native window.
xcb_window_t windowOf(const QWindow& window);

// The atom of that name, or XCB_ATOM_NONE; with `onlyIfExists`, none is made for a name the
// server does not know yet.
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists);

// Whether the window's property, a list of atoms, holds `wanted`; nothing where the window has no
// such property.
std::optional<bool> listHolds(xcb_connection_t* connection, xcb_window_t window,
                              xcb_atom_t property, xcb_atom_t wanted);

// Whether the window manager lists the hint among those it supports (_NET_SUPPORTED on the root).
bool managerSupports(xcb_connection_t* connection, std::string_view hint);

} // namespace platform::x11
