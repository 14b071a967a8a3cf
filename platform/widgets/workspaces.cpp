#include "platform/widgets/workspaces.h"

#include "platform/widgets/x11.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdint>

namespace platform {

namespace {

// The desktop number that stands for all of them.
constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;

// The window's own hints, read by the window manager when it takes the window on: on desktop
// "all", and in the sticky state besides the states the window has.
void hintOnWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t desktop,
                  xcb_atom_t state, xcb_atom_t sticky)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32,
                        1, &kEveryDesktop);
    if (x11::listHolds(connection, window, state, sticky).value_or(false))
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, state, XCB_ATOM_ATOM, 32, 1,
                        &sticky);
}

void onEveryWorkspace(QWidget& widget)
{
    xcb_connection_t* connection = x11::connection();
    const QWindow* handle = widget.windowHandle();
    if (!connection || !handle)
        return;
    const auto window = static_cast<xcb_window_t>(handle->winId());
    const xcb_atom_t desktop = x11::atom(connection, "_NET_WM_DESKTOP", false);
    const xcb_atom_t state = x11::atom(connection, "_NET_WM_STATE", false);
    const xcb_atom_t sticky = x11::atom(connection, "_NET_WM_STATE_STICKY", false);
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
