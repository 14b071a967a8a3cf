/*
 * Watches one QWindow's X11 window and the frame window its manager puts it in, and turns their X
 * events into WindowFrames signals. Calls that ask for something send a request and return without
 * waiting for its effect, which arrives later through nativeEventFilter(); that matches the
 * event's window and queues a signal with tell(). Calls that measure wait for the server's replies
 * and read afresh each time, giving nothing where one fails. A reparent event sets m_frame, which
 * lets later configure events of the frame count as the window's own.
 */
#include "platform/x11/frames.h"

#include "platform/x11/no_frames.h"
#include "platform/x11/visible_frame.h"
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
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!geometry || !origin)
        return std::nullopt;
    // The server gives the size without the border and the origin inside it, so both are widened:
    // with a border of 2, an origin of 100,50 and a size of 300 x 200 give 98,48 and 304 x 204.
    const int border = geometry->border_width;
    return QRect(origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

// The window just below the root that holds `window`: its frame, or the window itself.
std::optional<xcb_window_t> outermost(xcb_connection_t* connection, xcb_window_t window)
{
    // Climbs one parent a turn, each turn a round trip to the server. The root itself has no
    // parent, which ends the loop too; a failed query, as for a window destroyed meanwhile, gives
    // nothing.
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

// Sees the X events of one window and of the frame window its manager puts it in.
class X11Frames final : public WindowFrames, private QAbstractNativeEventFilter {
public:
    X11Frames(QWindow& window, xcb_connection_t* connection)
        : m_window(&window), m_connection(connection),
          m_extents(atom(connection, kFrameExtents, false))
    {
        setParent(&window);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~X11Frames() override
    {
        // The window, and this object with it, may outlive the application object, and then there
        // is no filter list to leave.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
    X11Frames(const X11Frames&) = delete;
    X11Frames& operator=(const X11Frames&) = delete;

    FrameReports reports() const override
    {
        return managerSupports(m_connection, kFrameExtents) ? FrameReports::Reported
                                                            : FrameReports::Unreported;
    }

    void requestFrameExtents() override
    {
        const xcb_window_t id = own();
        if (id == XCB_WINDOW_NONE || !managerSupports(m_connection, kRequestFrameExtents))
            return;
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = id;
        request.type = atom(m_connection, kRequestFrameExtents, false);
        // Goes to the root window with the substructure masks, since that is where a window
        // manager listens; the window meant is named inside the message.
        xcb_send_event(m_connection, 0, rootWindow(m_connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
        xcb_flush(m_connection);
    }

    void askWherePut() override
    {
        const xcb_window_t id = own();
        if (id == XCB_WINDOW_NONE)
            return;
        // Where the program last put the window, in device pixels (each screen's corner is where
        // they meet window coordinates), so that a manager that honours the request keeps it
        // there.
        const QWindow& window = *m_window;
        const QPoint origin = window.screen() ? window.screen()->geometry().topLeft() : QPoint();
        // Only the distance from the screen's corner is scaled: on a screen at 1920,0 with ratio
        // 2, a window at 2020,50 goes to 2120,100.
        const QPoint at = origin + (window.position() - origin) * window.devicePixelRatio();
        const std::array<std::uint32_t, 2> position{static_cast<std::uint32_t>(at.x()),
                                                    static_cast<std::uint32_t>(at.y())};
        xcb_configure_window(m_connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                             position.data());
        xcb_flush(m_connection);
    }

    bool resize(QSize pixels) override
    {
        const xcb_window_t id = own();
        if (id == XCB_WINDOW_NONE)
            return false;
        const std::optional<QRect> now = outerRect(m_connection, id, rootWindow(m_connection));
        if (now && now->size() == pixels) {
            // The X server has it at that size already, which Qt missed on its way between
            // screens: the window is told where it is and how large, as a manager tells a window
            // it left as it was.
            xcb_configure_notify_event_t told{};
            told.response_type = XCB_CONFIGURE_NOTIFY;
            told.event = id;
            told.window = id;
            told.above_sibling = XCB_WINDOW_NONE;
            // A configure event sent in a manager's manner gives root coordinates, unlike the
            // server's own, which are relative to the parent; outerRect() measures in the root
            // already.
            told.x = static_cast<std::int16_t>(now->x());
            told.y = static_cast<std::int16_t>(now->y());
            told.width = static_cast<std::uint16_t>(now->width());
            told.height = static_cast<std::uint16_t>(now->height());
            xcb_send_event(m_connection, 0, id, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&told));
            xcb_flush(m_connection);
            return true;
        }
        // The size alone: a request that also names a place is one more move to the manager.
        const std::array<std::uint32_t, 2> size{static_cast<std::uint32_t>(pixels.width()),
                                                static_cast<std::uint32_t>(pixels.height())};
        xcb_configure_window(m_connection, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             size.data());
        xcb_flush(m_connection);
        return true;
    }

    std::optional<QMargins> frameExtents() const override
    {
        const xcb_window_t id = own();
        if (id == XCB_WINDOW_NONE)
            return std::nullopt;
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, id, m_extents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr));
        // The four units asked for are 32 bits each, hence 16 bytes; a property not set yet has
        // format 0, and a shorter one would be read past its end.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
            return std::nullopt;
        // Left, right, top, bottom.
        const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // QMargins takes left, top, right, bottom, so the middle two are swapped: 1, 2, 30, 4
        // becomes left 1, top 30, right 2, bottom 4.
        return QMargins(static_cast<int>(sides[0]), static_cast<int>(sides[2]),
                        static_cast<int>(sides[1]), static_cast<int>(sides[3]));
    }

    std::optional<Framing> framing() const override
    {
        const xcb_window_t client = own();
        if (client == XCB_WINDOW_NONE)
            return std::nullopt;
        const xcb_window_t root = rootWindow(m_connection);
        const std::optional<xcb_window_t> frame = outermost(m_connection, client);
        if (!frame)
            return std::nullopt;
        const std::optional<QRect> clientRect = outerRect(m_connection, client, root);
        const std::optional<QRect> frameRect = outerRect(m_connection, *frame, root);
        if (!clientRect || !frameRect)
            return std::nullopt;
        // Without a frame the client's rectangle is used as it is, so margins() comes out zero on
        // each side.
        const QRect visible = *frame == client
                                  ? *clientRect
                                  : visibleFrame(m_connection, *frame, *frameRect, *clientRect);
        return Framing{*clientRect, *frameRect, visible};
    }

private:
    xcb_window_t own() const { return m_window ? windowOf(*m_window) : xcb_window_t{}; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        const xcb_window_t id = own();
        if (eventType != "xcb_generic_event_t" || id == XCB_WINDOW_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by a client, such as a manager's configure notification
        // or the one resize() sends; masked, 150 becomes 22, the same case as the server's own.
        switch (event->response_type & ~0x80) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            if (property->window == id && property->atom == m_extents)
                tell(&WindowFrames::frameExtentsChanged);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
            if (reparent->window == id) {
                followFrame(reparent->parent);
                tell(&WindowFrames::reparented);
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
            // A manager that moves the frame leaves the client where it was inside it, and the
            // server then sends an event for the frame alone.
            if (configure->window == id
                || (m_frame != XCB_WINDOW_NONE && configure->window == m_frame))
                tell(&WindowFrames::configured);
            break;
        }
        case XCB_MAP_NOTIFY:
            // The mask set on the frame brings its map and unmap events too; comparing with id
            // leaves them out.
            if (static_cast<const xcb_map_notify_event_t*>(message)->window == id)
                tell(&WindowFrames::mapped);
            break;
        case XCB_UNMAP_NOTIFY:
            if (static_cast<const xcb_unmap_notify_event_t*>(message)->window == id)
                tell(&WindowFrames::unmapped);
            break;
        default: break;
        }
        return false;
    }

    // The frame window's own moves and resizes are told from now on.
    void followFrame(xcb_window_t parent)
    {
        // A parent equal to the root means the window has no frame now, so only its own configure
        // events count again.
        m_frame = parent == rootWindow(m_connection) ? xcb_window_t{XCB_WINDOW_NONE} : parent;
        if (m_frame == XCB_WINDOW_NONE)
            return;
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Replaces this connection's own event mask on the frame; the selections of other clients,
        // the manager among them, stay as they are.
        xcb_change_window_attributes(m_connection, m_frame, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    // Qt handles the event after this filter: the placement is told once it has.
    void tell(void (WindowFrames::*signal)())
    {
        // Each event queues its own call, so several in a row give several signals. Having this
        // object as context drops a call still queued when it is destroyed.
        QMetaObject::invokeMethod(
            this,
            [self = QPointer<WindowFrames>(this), signal] {
                if (self)
                    Q_EMIT(self->*signal)();
            },
            Qt::QueuedConnection);
    }

    QPointer<QWindow> m_window;
    xcb_connection_t* m_connection;
    xcb_atom_t m_extents;
    xcb_window_t m_frame = XCB_WINDOW_NONE;
};

} // namespace

WindowFrames* watchFrames(QWindow& window)
{
    // Either object has the window as its parent and is deleted with it; the caller never gets
    // null.
    if (xcb_connection_t* const connection = x11::connection())
        return new X11Frames(window, connection);
    return new NoFrames(&window);
}

} // namespace platform::x11
