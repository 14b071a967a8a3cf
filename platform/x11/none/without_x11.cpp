// The X11 requests where the build has no xcb: there is no X server to ask, so every request
// does nothing and every answer is nothing, as on any display platform but X11.
#include "platform/x11/close_requests.h"
#include "platform/x11/display_probe.h"
#include "platform/x11/frames.h"
#include "platform/x11/no_frames.h"
#include "platform/x11/screen_pixels.h"
#include "platform/x11/workspace_hints.h"

#include <QWindow>

namespace platform::x11 {

// Without xcb the program cannot tell; Qt's own X11 platform, where it has one, tries.
DisplayProbe::~DisplayProbe() = default;

void DisplayProbe::close() {}

DisplayAnswer DisplayProbe::ask(const char* /*display*/, std::optional<std::uint32_t> /*visual*/)
{
    return DisplayAnswer::Opens;
}

bool displayOpens(const char* /*display*/)
{
    return true;
}

bool asksTheServer()
{
    return false;
}

WindowFrames* watchFrames(QWindow& window)
{
    return new NoFrames(&window);
}

class CloseRequests::Filter {};

CloseRequests::CloseRequests(QObject* parent, std::function<const QWindow*()> /*window*/,
                             std::function<void()> /*requested*/)
    : QObject(parent)
{
}

CloseRequests::~CloseRequests() = default;

void hintEveryWorkspace(const QWindow& /*window*/) {}

std::optional<ScreenPixels> screenPixels(const QString& /*name*/)
{
    return std::nullopt;
}

QRect roomLeftByDocks(const QRect& screen)
{
    return screen;
}

QObject* watchDocks(QObject& /*parent*/, std::function<void()> /*changed*/)
{
    return nullptr;
}

} // namespace platform::x11
