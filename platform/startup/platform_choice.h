// Which display platform and style the program asks Qt for. A Wayland session lets no client place
// or stack its own window, so there the program runs through XWayland unless the user chose a
// platform. The style is the user's where one is chosen, else Fusion.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

struct DisplayEnvironment {
    QByteArray qpaPlatform;        // QT_QPA_PLATFORM
    QByteArray waylandDisplay;     // WAYLAND_DISPLAY
    QByteArray sessionType;        // XDG_SESSION_TYPE
    bool platformArgument = false; // -platform given on the command line
};

// The platform list for QT_QPA_PLATFORM, or an empty text to leave the choice to Qt. On Wayland
// it names the X11 platform first and Wayland as the fallback for a session without XWayland.
QByteArray displayPlatformFor(const DisplayEnvironment& environment);

// Whether the arguments name a platform ("-platform name" or "--platform name").
bool hasPlatformArgument(int argc, const char* const* argv);

// Reads the environment and the arguments and sets QT_QPA_PLATFORM when a platform is chosen;
// runs before the application object is built.
void chooseDisplayPlatform(int argc, const char* const* argv);

// The style the user chose where Qt looks for it: the last "-style name" or "-style=name" on the
// command line (also with two dashes), else QT_STYLE_OVERRIDE; empty when there is none. Runs on
// the arguments before the application object takes its own out of them.
QString requestedStyle(const QByteArray& styleOverride, int argc, const char* const* argv);

// The style the program shows: the one requested, as Qt names it among `available` (case does not
// matter); Fusion when none is requested or Qt has no style of that name.
QString styleToShow(const QString& requested, const QStringList& available);

} // namespace platform
