/*
 * Works out a screen's rectangle and its usable part by asking the X server directly. The name is
 * matched against the RandR monitors first, and the root window's rectangle stands in when none
 * matches or RandR gives no answer. The work area is then cut to that rectangle. Nothing is
 * cached, so each call costs several round trips and shows the server's present state.
 */
#include "platform/x11/screen_pixels.h"

#include "platform/x11/xcb_connection.h"

#include <xcb/randr.h>

#include <cstdint>

namespace platform::x11 {

namespace {

QString atomName(xcb_connection_t* connection, xcb_atom_t atom)
{
    const Reply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating zero, so its length must be passed along.
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()),
                             xcb_get_atom_name_name_length(reply.get()));
}

// The RandR monitor named `name` (Qt names its screens after the monitors where the server has
// them).
std::optional<QRect> monitorNamed(xcb_connection_t* connection, xcb_window_t root,
                                  const QString& name)
{
    // The 1 asks for active monitors only.
    const Reply<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!monitors)
        return std::nullopt;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& monitor = *it.data;
        // Each comparison costs a round trip, because the monitor carries its name as an atom.
        if (atomName(connection, monitor.name) == name)
            return QRect(monitor.x, monitor.y, monitor.width, monitor.height);
    }
    return std::nullopt;
}

std::optional<QRect> rootRect(xcb_connection_t* connection, xcb_window_t root)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr));
    if (!geometry)
        return std::nullopt;
    return QRect(0, 0, geometry->width, geometry->height);
}

// The work area the window manager publishes for the first desktop, as Qt reads it; the whole
// root where it publishes none.
std::optional<QRect> workArea(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t property = atom(connection, "_NET_WORKAREA", true);
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, property, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    // The property holds four values for each desktop. The request stops after four 32-bit units,
    // so 16 bytes is a complete first entry.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 16)
        return std::nullopt;
    const auto* area = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                 static_cast<int>(area[3]));
}

} // namespace

std::optional<ScreenPixels> screenPixels(const QString& name)
{
    xcb_connection_t* const connection = x11::connection();
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = rootWindow(connection);
    std::optional<QRect> geometry = monitorNamed(connection, root, name);
    if (!geometry)
        geometry = rootRect(connection, root);
    if (!geometry)
        return std::nullopt;
    const std::optional<QRect> area = workArea(connection, root);
    // The work area spans the whole root, so it is cut to this screen: (0, 0) with 3840 by 1050 on
    // a monitor at (1920, 0) with 1920 by 1080 leaves (1920, 0) with 1920 by 1050.
    return ScreenPixels{*geometry, area ? *geometry & *area : *geometry};
}

} // namespace platform::x11
