#include "platform/desktop/workspaces.h"

#include "platform/x11/workspace_hints.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Sees each showing of the window before it reaches the screen, while the window manager does
// not have the window yet.
class WorkspaceKeeper : public QObject {
public:
    explicit WorkspaceKeeper(QWidget& window) : QObject(&window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous showing is the window coming back from its icon, still on its desktops.
        if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous()
            && m_window.windowHandle())
            x11::hintEveryWorkspace(*m_window.windowHandle());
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
