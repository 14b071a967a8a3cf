// Whether the display platform Qt will be asked for can start, decided before the application
// object is built: Qt aborts inside its constructor when no platform of its list starts. Each
// platform's plugin must be installed, and X11 and Wayland need a display that answers.
#pragma once

#include "platform/x11/display_probe.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// What the platforms depend on, read from the command line and the environment.
struct PlatformRequest {
    QByteArray platforms;                   // Qt's list: "xcb", "xcb;wayland", "wayland:option"
    QStringList pluginFolders;              // where Qt looks for platform plugins
    QByteArray x11Display;                  // -display or DISPLAY; empty for none
    bool x11DisplayArgument = false;        // x11Display came from -display
    std::optional<std::uint32_t> x11Visual; // -visual as Qt reads it; none where Qt ignores it
    QByteArray waylandDisplay;              // WAYLAND_DISPLAY
    QByteArray runtimeDirectory;            // XDG_RUNTIME_DIR
    bool waylandSocketGiven = false; // WAYLAND_SOCKET: a connection handed over by the parent
};

// How the platforms are asked: installed plugin names, and whether a display answers.
struct PlatformProbes {
    std::function<QStringList(const QStringList& folders)> installedPlatforms;
    std::function<x11::DisplayAnswer(const QByteArray& display,
                                     std::optional<std::uint32_t> visual)>
        x11Server;
    std::function<bool(const QByteArray& socketPath)> waylandCompositorListens;
};

// Nothing when a platform of the list starts, else one line saying why none does: what is
// missing and how to choose a display, or the Debian package that brings a missing platform.
std::optional<QString> platformProblem(const PlatformRequest& request,
                                       const PlatformProbes& probes);

// The Debian package that holds Qt 6's platform plugin of that name; empty for a name Debian has
// no plugin for.
QString debianPackageOf(const QByteArray& platform);

// The request as this process makes it: the platform list Qt will read (-platform, else
// QT_QPA_PLATFORM, else Qt's default, X11), its plugin folders, and the displays of the
// environment. `platform`, `pluginPath`, `display` and `visual` are the command line's, where it
// has them.
PlatformRequest platformRequest(const std::optional<QByteArray>& platform,
                                const std::optional<QByteArray>& pluginPath,
                                const std::optional<QByteArray>& display,
                                const std::optional<QByteArray>& visual = std::nullopt);

// The visual id that Qt's X11 platform reads from the value of -visual (a number in C notation:
// decimal, 0x hexadecimal or 0 octal), or nothing where Qt takes the value for none.
std::optional<std::uint32_t> visualIdOf(const QByteArray& value);

// The probes of the running system: the plugin files' metadata, an X connection, a Wayland socket.
// The X connection of the last question stays open as long as the probes (or a copy) exist, so
// that an X server which resets when its last client leaves still has one when Qt connects.
PlatformProbes systemProbes();

} // namespace platform
