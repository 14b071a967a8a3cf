/*
 * Finds the frame a window manager puts round a window and notices when it may have changed. The
 * functions that take a window look up Qt's connection and the native id on each call, and give up
 * quietly when either is missing. One path reads the property the manager sets, the other climbs
 * the window tree and compares rectangles in root coordinates. The event filter keeps the current
 * frame and the mapped window, and queues a signal that carries no data, so a receiver has to read
 * the frame again.
 */
#include "platform/x11/frames.h"

#include "platform/x11/xcb_connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <array>
#include <cstdint>

namespace platform::x11 {

namespace {

constexpr std::string_view kFrameExtents = "_NET_FRAME_EXTENTS";
constexpr std::string_view kRequestFrameExtents = "_NET_REQUEST_FRAME_EXTENTS";

// The window's outer rectangle in the root, border included.
std::optional<QRect> outerRect(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // The translated point is the window's inner corner, inside its border. With a border of 1, an
    // origin of (101, 51) and a size of 200 by 100, the result is (100, 50) with 202 by 102.
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    const int border = geometry->border_width;
    return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

// The window just below the root that holds `window`: its frame, or the window itself.
std::optional<xcb_window_t> outermost(xcb_connection_t* connection, xcb_window_t window)
{
    // A manager may nest the window several levels deep, so this climbs one parent at a time, with
    // one round trip to the server for each level.
    for (;;) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

} // namespace

FrameReports frameReports()
{
    xcb_connection_t* const connection = x11::connection();
    if (!connection)
        return FrameReports::None;
    // Asked of the server on each call, so the answer follows a window manager that starts or is
    // replaced later.
    return managerSupports(connection, kFrameExtents) ? FrameReports::Reported
                                                      : FrameReports::Unreported;
}

bool askForFrame(const QWindow& window)
{
    xcb_connection_t* const connection = x11::connection();
    const xcb_window_t id = windowOf(window);
    if (!connection || id == XCB_WINDOW_NONE || !managerSupports(connection, kRequestFrameExtents))
        return false;
    // Zeroed, so the message's data fields go out as zeros. xcb_send_event reads a full 32 bytes
    // from this address, which is the size of this structure.
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = atom(connection, kRequestFrameExtents, false);
    const xcb_window_t root = rootWindow(connection);
    // With these two masks the server hands the event to the clients that manage the root's
    // children, which is how a window manager receives requests. The window itself is named only
    // inside the message.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
    return true;
}

std::optional<QMargins> reportedFrame(const QWindow& window)
{
    xcb_connection_t* const connection = x11::connection();
    const xcb_window_t id = windowOf(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return std::nullopt;
    // If the server does not know the name, nobody can have set the property, so there is nothing
    // to read.
    const xcb_atom_t extents = atom(connection, kFrameExtents, true);
    if (extents == XCB_ATOM_NONE)
        return std::nullopt;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    // Four 32-bit values make 16 bytes. A missing property comes back with format 0 and ends here
    // too.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the middle values change places: 1, 1, 24, 4
    // from the property becomes QMargins(1, 24, 1, 4).
    return QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                    static_cast<int>(sides[1]), static_cast<int>(sides[3]));
}

std::optional<Framing> framing(const QWindow& window)
{
    xcb_connection_t* const connection = x11::connection();
    const xcb_window_t client = windowOf(window);
    if (!connection || client == XCB_WINDOW_NONE)
        return std::nullopt;
    const xcb_window_t root = rootWindow(connection);
    const std::optional<xcb_window_t> frame = outermost(connection, client);
    if (!frame)
        return std::nullopt;
    // Both rectangles are measured the same way, so an unframed window gives two equal ones and
    // framed() is false. A client of 200 by 100 at (104, 124) in a frame of 208 by 128 at (100,
    // 100) has margins of 4, 24, 4 and 4.
    const std::optional<QRect> clientRect = outerRect(connection, client, root);
    const std::optional<QRect> frameRect = outerRect(connection, *frame, root);
    if (!clientRect || !frameRect)
        return std::nullopt;
    return Framing{*clientRect, *frameRect};
}

void askWherePut(const QWindow& window)
{
    xcb_connection_t* const connection = x11::connection();
    const xcb_window_t id = windowOf(window);
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    // Where the program last put the window, in device pixels (each screen's corner is where they
    // meet window coordinates), so that a manager that honours the request keeps it there.
    const QPoint origin = window.screen() ? window.screen()->geometry().topLeft() : QPoint();
    // Only the distance from the screen's corner is scaled. With the corner at (1920, 0), a ratio
    // of 2 and the window at (2020, 50), the request is for (2120, 100).
    const QPoint at = origin + (window.position() - origin) * window.devicePixelRatio();
    // The values must stand in the order of the mask's bits, x before y. A negative coordinate
    // survives the cast, since the server reads the low bits as signed.
    const std::array<std::uint32_t, 2> position{static_cast<std::uint32_t>(at.x()),
                                                static_cast<std::uint32_t>(at.y())};
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         position.data());
    xcb_flush(connection);
}

// Sees the X events of one window and of the frame its window manager puts it in.
class FrameEvents::Filter : public QAbstractNativeEventFilter {
public:
    Filter(FrameEvents& events, QWindow& window) : m_events(events), m_window(&window)
    {
        // The atom is made if need be, so that a report from a manager that starts later is still
        // recognised.
        if (xcb_connection_t* const connection = x11::connection())
            m_extents = atom(connection, kFrameExtents, false);
        // The application keeps the bare pointer, so it must exist by now, and the destructor has
        // to take the filter out again.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Filter() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (!m_window || eventType != "xcb_generic_event_t")
            return false;
        // Looked up for each event, because the native window may be created after this filter or
        // be replaced during its life.
        const xcb_window_t own = windowOf(*m_window);
        if (own == XCB_WINDOW_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event another client sent. Clearing it lets a manager's own
        // ConfigureNotify count as well: 0x96 becomes 0x16, the same as one from the server.
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            if (property->window == own && property->atom == m_extents)
                tell();
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
            if (reparent->window == own)
                followFrame(reparent->parent);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
            if (configure->window == own || configure->window == m_frame)
                tell();
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
            if (map->window == own) {
                m_mapped = own;
                tell();
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* unmap = static_cast<const xcb_unmap_notify_event_t*>(message);
            // Compared with the remembered id rather than the present one, so a late unmap of an
            // earlier native window does not cancel the mapping of its successor.
            if (unmap->window == m_mapped)
                m_mapped = XCB_WINDOW_NONE;
            break;
        }
        default: break;
        }
        // The filter only watches; returning true would keep the event from Qt.
        return false;
    }

    bool mapped() const
    {
        // The comparison makes a remembered id worthless once Qt has given the window another
        // native window.
        return m_window && m_mapped != XCB_WINDOW_NONE && m_mapped == windowOf(*m_window);
    }

private:
    // The frame's own moves and resizes are told to the program from now on.
    void followFrame(xcb_window_t parent)
    {
        xcb_connection_t* const connection = x11::connection();
        if (!connection)
            return;
        // A parent that is the root means the window was released from its frame, so there is none
        // to follow.
        m_frame = parent == rootWindow(connection) ? xcb_window_t{XCB_WINDOW_NONE} : parent;
        if (m_frame != XCB_WINDOW_NONE) {
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            // An event mask belongs to one client, so this leaves the manager's own choice of
            // events on its frame as it was.
            xcb_change_window_attributes(connection, m_frame, XCB_CW_EVENT_MASK, &mask);
            xcb_flush(connection);
        }
        tell();
    }

    // Qt handles the event after this filter: the program is told once it has.
    void tell()
    {
        // Each call queues its own signal, so a burst of events gives several. A call still
        // waiting when the FrameEvents object is destroyed is dropped.
        QMetaObject::invokeMethod(
            &m_events,
            [events = QPointer(&m_events)] {
                if (events)
                    Q_EMIT events->changed();
            },
            Qt::QueuedConnection);
    }

    FrameEvents& m_events;
    QPointer<QWindow> m_window;
    xcb_atom_t m_extents = XCB_ATOM_NONE;
    xcb_window_t m_frame = XCB_WINDOW_NONE;
    // The native window whose mapping was seen last, until it is unmapped.
    xcb_window_t m_mapped = XCB_WINDOW_NONE;
};

// The window owns this object as its child. Build it before the window is mapped, since a mapping
// that happened earlier is not looked up.
FrameEvents::FrameEvents(QWindow& window)
    : QObject(&window), m_filter(std::make_unique<Filter>(*this, window))
{
}

// Defined here because the unique_ptr can only delete Filter where that class is complete.
FrameEvents::~FrameEvents() = default;

bool FrameEvents::mapped() const
{
    return m_filter->mapped();
}

} // namespace platform::x11
