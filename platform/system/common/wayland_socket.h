// Where a Wayland client finds its compositor, and whether one listens there: asked before Qt's
// Wayland platform connects, which aborts the program when no compositor answers.
#pragma once

#include <QByteArray>

#include <optional>

namespace platform::wayland {

// The socket a Wayland client connects to, as the Wayland library finds it: WAYLAND_DISPLAY
// ("wayland-0" when unset or empty) in XDG_RUNTIME_DIR, or WAYLAND_DISPLAY itself when it is an
// absolute path. Nothing when a relative name has no XDG_RUNTIME_DIR to lie in.
std::optional<QByteArray> socketPath(const QByteArray& waylandDisplay,
                                     const QByteArray& runtimeDirectory);

// True when a compositor accepts a connection on the socket at `path`; it is closed again at once.
bool compositorListens(const QByteArray& path);

} // namespace platform::wayland
