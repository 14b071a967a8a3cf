#include "platform/x11/screen_pixels.h"

#include "platform/x11/struts.h"
#include "platform/x11/xcb_connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <xcb/randr.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

// The children of each of `parents`, the trees asked for all at once (one round trip).
std::vector<xcb_window_t> childrenOf(xcb_connection_t* connection,
                                     const std::vector<xcb_window_t>& parents)
{
    std::vector<xcb_query_tree_cookie_t> cookies;
    cookies.reserve(parents.size());
    for (const xcb_window_t parent : parents)
        cookies.push_back(xcb_query_tree(connection, parent));
    std::vector<xcb_window_t> children;
    for (const xcb_query_tree_cookie_t cookie : cookies) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, cookie, nullptr));
        if (!tree)
            continue;
        const xcb_window_t* first = xcb_query_tree_children(tree.get());
        children.insert(children.end(), first, first + xcb_query_tree_children_length(tree.get()));
    }
    return children;
}

// The windows that may be docks: the root's children, their children (a dock the manager put in
// a frame of its own and lists nowhere, as i3 does with its bar), and the windows the manager
// lists as its clients.
std::vector<xcb_window_t> dockCandidates(xcb_connection_t* connection, xcb_window_t root)
{
    std::vector<xcb_window_t> windows = childrenOf(connection, {root});
    const std::vector<xcb_window_t> framed = childrenOf(connection, windows);
    windows.insert(windows.end(), framed.begin(), framed.end());
    const xcb_atom_t clients = atom(connection, "_NET_CLIENT_LIST", true);
    // More windows than a desktop holds.
    constexpr std::uint32_t kMostClients = 4096;
    if (clients != XCB_ATOM_NONE) {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, root, clients, XCB_ATOM_WINDOW, 0, kMostClients),
            nullptr));
        if (reply && reply->format == 32) {
            const auto* listed =
                static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
            const int count = xcb_get_property_value_length(reply.get()) / 4;
            for (int i = 0; i < count; ++i)
                if (std::find(windows.begin(), windows.end(), listed[i]) == windows.end())
                    windows.push_back(listed[i]);
        }
    }
    return windows;
}

// The strut a window sets, where it is shown and sets one.
std::optional<Strut> strutOf(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t partial,
                             xcb_atom_t plain, QSize root)
{
    const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    for (const xcb_atom_t property : {partial, plain}) {
        if (property == XCB_ATOM_NONE)
            continue;
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 12),
            nullptr));
        if (!reply || reply->format != 32)
            continue;
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        if (property == partial && count == 12) {
            Strut strut;
            std::copy(values, values + 12, strut.begin());
            return strut;
        }
        if (property == plain && count == 4)
            return wholeEdges(values[0], values[1], values[2], values[3], root);
    }
    return std::nullopt;
}

// What the docks' struts leave of `screen`.
QRect roomLeftByDocks(xcb_connection_t* connection, xcb_window_t root, const QRect& screen)
{
    const std::optional<QRect> whole = rootRect(connection, root);
    if (!whole)
        return screen;
    const xcb_atom_t partial = atom(connection, "_NET_WM_STRUT_PARTIAL", true);
    const xcb_atom_t plain = atom(connection, "_NET_WM_STRUT", true);
    if (partial == XCB_ATOM_NONE && plain == XCB_ATOM_NONE)
        return screen;
    QList<Strut> struts;
    for (const xcb_window_t window : dockCandidates(connection, root))
        if (const std::optional<Strut> strut =
                strutOf(connection, window, partial, plain, whole->size()))
            struts.append(*strut);
    return freeRoom(screen, whole->size(), struts);
}

// Tells when a window below the root is mapped, unmapped or changes (a dock coming, going or
// changing its size), which may change the room the docks leave.
class DockWatch final : public QObject, private QAbstractNativeEventFilter {
public:
    DockWatch(QObject& parent, xcb_connection_t* connection, std::function<void()> changed)
        : QObject(&parent), m_changed(std::move(changed))
    {
        const xcb_window_t root = rootWindow(connection);
        // The events the program's connection already asks of the root, and the root's children.
        const Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, root), nullptr));
        const std::uint32_t mask =
            (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
        m_root = root;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~DockWatch() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
    DockWatch(const DockWatch&) = delete;
    DockWatch& operator=(const DockWatch&) = delete;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        xcb_window_t parent = XCB_WINDOW_NONE;
        switch (event->response_type & ~0x80) {
        case XCB_MAP_NOTIFY:
            parent = static_cast<const xcb_map_notify_event_t*>(message)->event;
            break;
        case XCB_UNMAP_NOTIFY:
            parent = static_cast<const xcb_unmap_notify_event_t*>(message)->event;
            break;
        case XCB_CONFIGURE_NOTIFY:
            parent = static_cast<const xcb_configure_notify_event_t*>(message)->event;
            break;
        default: break;
        }
        if (parent == m_root)
            // Told once Qt has handled the event.
            QMetaObject::invokeMethod(this, m_changed, Qt::QueuedConnection);
        return false;
    }

    std::function<void()> m_changed;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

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
    if (const std::optional<QRect> area = workArea(connection, root))
        return ScreenPixels{*geometry, *geometry & *area};
    return ScreenPixels{*geometry, std::nullopt};
}

QRect roomLeftByDocks(const QRect& screen)
{
    xcb_connection_t* const connection = x11::connection();
    return connection ? roomLeftByDocks(connection, rootWindow(connection), screen) : screen;
}

QObject* watchDocks(QObject& parent, std::function<void()> changed)
{
    xcb_connection_t* const connection = x11::connection();
    // A manager that publishes a work area tells its changes itself (Qt follows them); the events
    // of every window below the root are asked for only where it publishes none.
    if (!connection || workArea(connection, rootWindow(connection)))
        return nullptr;
    return new DockWatch(parent, connection, std::move(changed));
}

} // namespace platform::x11
