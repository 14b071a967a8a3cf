#include "platform/widgets/workspaces.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace platform {

namespace {

// The desktop number that stands for all of them.
constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;

template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                               &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window's own hints, read by the window manager when it takes the window on: on desktop
// "all", and in the sticky state besides the states the window has.
void hintOnWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t desktop,
                  xcb_atom_t state, xcb_atom_t sticky)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32,
                        1, &kEveryDesktop);
    const auto cookie =
        xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, UINT32_MAX / 4);
    const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr),
                                                &std::free);
    if (reply && reply->format == 32) {
        const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            if (states[i] == sticky)
                return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1,
                        &sticky);
}

void onEveryWorkspace(QWidget& widget)
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    const QWindow* handle = widget.windowHandle();
    if (!connection || !handle)
        return;
    const auto window = static_cast<xcb_window_t>(handle->winId());
    const xcb_atom_t desktop = atomNamed(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t state = atomNamed(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = atomNamed(connection, "_NET_WM_STATE_STICKY");
    if (desktop == XCB_ATOM_NONE || state == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE)
        return;
    hintOnWindow(connection, window, desktop, state, sticky);
    xcb_flush(connection);
}

// Sees each showing of the window before it reaches the screen, while the window manager does
// not have the window yet.
class WorkspaceKeeper : public QObject {
public:
    explicit WorkspaceKeeper(QWidget& window) : QObject(&window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous showing is the window coming back from its icon, still on its desktops.
        if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous())
            onEveryWorkspace(m_window);
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
};

} // namespace

void showOnEveryWorkspace(QWidget& window)
{
    window.installEventFilter(new WorkspaceKeeper(window));
}

} // namespace platform
