// The window manager's requests to close a window (WM_DELETE_WINDOW), taken before Qt sees them:
// Qt drops such a request for a window that a modal window blocks, and takes one that arrives
// while the window is already closing as granted, destroying the window at once. Off X11 nothing
// is taken, and the requests go to Qt as they come.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QWindow;

namespace platform::x11 {

class CloseRequests : public QObject {
    Q_OBJECT

public:
    // `window` names the watched window as it stands (null while it has none); `requested` runs
    // from the event loop for each request of the window manager to close that window.
    CloseRequests(QObject* parent, std::function<const QWindow*()> window,
                  std::function<void()> requested);
    ~CloseRequests() override;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace platform::x11
