/*
 * Picks the window manager's close messages out of the native event stream and passes them to a
 * callback. The filter looks up its atoms and installs itself on construction, and is removed when
 * its owning CloseRequests is destroyed. For each close message it asks anew which window is
 * watched, so that window may change between messages.
 */
#include "platform/x11/close_requests.h"

#include "platform/x11/xcb_connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

namespace platform::x11 {

class CloseRequests::Filter : public QAbstractNativeEventFilter {
public:
    Filter(CloseRequests& owner, std::function<const QWindow*()> window,
           std::function<void()> requested)
        : m_owner(owner), m_window(std::move(window)), m_requested(std::move(requested))
    {
        xcb_connection_t* const connection = x11::connection();
        if (!connection)
            return;
        m_protocols = atom(connection, "WM_PROTOCOLS", false);
        m_delete = atom(connection, "WM_DELETE_WINDOW", false);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Filter() override
    {
        // The application object may already be gone at shutdown.
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeNativeEventFilter(this);
    }
    // The application holds this object's address, which a copy would not share.
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks events sent by another client: a sent client message arrives as 161
        // (33 + 128) and must still match 33.
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // WM_PROTOCOLS also carries other protocols, which go on to Qt. The last test keeps a
        // failed atom lookup from matching a message whose first word is 0.
        if (client->format != 32 || client->type != m_protocols
            || client->data.data32[0] != m_delete || m_delete == XCB_ATOM_NONE)
            return false;
        const QWindow* window = m_window();
        if (!window || client->window != windowOf(*window))
            return false;
        // Answered from the event loop: the request may open windows of its own, and the X
        // events are handled one after another meanwhile.
        QMetaObject::invokeMethod(
            &m_owner, [requested = m_requested] { requested(); }, Qt::QueuedConnection);
        // Ends the event here, so Qt never acts on it. The queued call has its own copy of the
        // callback and is dropped if the owner is destroyed first.
        return true;
    }

private:
    CloseRequests& m_owner;
    std::function<const QWindow*()> m_window;
    std::function<void()> m_requested;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_delete = XCB_ATOM_NONE;
};

CloseRequests::CloseRequests(QObject* parent, std::function<const QWindow*()> window,
                             std::function<void()> requested)
    : QObject(parent),
      m_filter(std::make_unique<Filter>(*this, std::move(window), std::move(requested)))
{
}

// Defined here because destroying the unique_ptr needs the complete Filter type.
CloseRequests::~CloseRequests() = default;

} // namespace platform::x11
