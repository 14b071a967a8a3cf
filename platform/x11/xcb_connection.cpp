/*
 * Wraps the round trips to the X server that the other X11 code builds on. Each lookup sends a
 * request and waits for its reply at once, and a failed reply turns into an empty answer. Apart
 * from the first and the window lookup, the functions need a connection that is not null.
 */
#include "platform/x11/xcb_connection.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>

namespace platform::x11 {

xcb_connection_t* connection()
{
    // qGuiApp is null until the application object is built.
    const auto* app =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_window_t windowOf(const QWindow& window)
{
    // The handle is checked first because winId() would otherwise create the native window.
    return window.handle() ? static_cast<xcb_window_t>(window.winId())
                           : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, onlyIfExists ? 1 : 0,
                                              static_cast<std::uint16_t>(name.size()), name.data()),
                              nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<bool> listHolds(xcb_connection_t* connection, xcb_window_t window,
                              xcb_atom_t property, xcb_atom_t wanted)
{
    // More atoms than any list of window-manager hints holds.
    constexpr std::uint32_t kMostAtoms = 1024;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, kMostAtoms),
        nullptr));
    // A property the window lacks is answered with format 0, not with a failed reply.
    if (!reply || reply->format != 32)
        return std::nullopt;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 12 bytes are three atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == wanted)
            return true;
    return false;
}

bool managerSupports(xcb_connection_t* connection, std::string_view hint)
{
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED", true);
    // A hint whose name the server does not know cannot be in the list, so no atom is made for it.
    const xcb_atom_t wanted = atom(connection, hint, true);
    if (supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE)
        return false;
    return listHolds(connection, rootWindow(connection), supported, wanted).value_or(false);
}

} // namespace platform::x11
