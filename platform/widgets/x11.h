// The few X11 requests the program makes itself, over Qt's own connection to the X server: the
// connection, atoms by name, replies owned, and whether a window's list of atoms holds one.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::x11 {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
// A reply of the X server, freed with the C library as xcb asks.
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

// Qt's connection, or null where the display platform is not X11.
xcb_connection_t* connection();

// The atom of that name, or XCB_ATOM_NONE; with `onlyIfExists`, none is made for a name the
// server does not know yet.
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists);

// Whether the window's property, a list of atoms, holds `wanted`; nothing where the window has no
// such property.
std::optional<bool> listHolds(xcb_connection_t* connection, xcb_window_t window,
                              xcb_atom_t property, xcb_atom_t wanted);

} // namespace platform::x11
