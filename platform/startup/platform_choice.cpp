/*
 * Works out the value for QT_QPA_PLATFORM and the name of the widget style from the environment
 * and the arguments. chooseDisplayPlatform gathers the inputs, leaves the decision to
 * displayPlatformFor, which reads no environment itself, and stores the result. The style takes
 * two separate steps: requestedStyle finds what was asked for, and styleToShow matches that
 * against the names on offer.
 */
#include "platform/startup/platform_choice.h"

#include <QtGlobal>

#include <cstring>

namespace platform {

QByteArray displayPlatformFor(const DisplayEnvironment& environment)
{
    // Qt takes an empty QT_QPA_PLATFORM as no choice, and so does the program.
    if (!environment.qpaPlatform.isEmpty() || environment.platformArgument)
        return {};
    // Either sign is enough: with WAYLAND_DISPLAY set, a session type of "tty" still counts as
    // Wayland.
    const bool wayland = !environment.waylandDisplay.isEmpty()
                         || environment.sessionType.compare("wayland", Qt::CaseInsensitive) == 0;
    if (!wayland)
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

bool hasPlatformArgument(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        // Only these exact spellings count; "-platform=xcb" does not, just as qtOptionNamed
        // refuses an attached value for this option.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

void chooseDisplayPlatform(int argc, const char* const* argv)
{
    DisplayEnvironment environment;
    environment.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    environment.waylandDisplay = qgetenv("WAYLAND_DISPLAY");
    environment.sessionType = qgetenv("XDG_SESSION_TYPE");
    environment.platformArgument = hasPlatformArgument(argc, argv);
    const QByteArray choice = displayPlatformFor(environment);
    // An empty choice must not be written, since it would wipe out a platform that the user set in
    // the variable.
    if (!choice.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice);
}

QString requestedStyle(const QByteArray& styleOverride, int argc, const char* const* argv)
{
    QString style = QString::fromLocal8Bit(styleOverride);
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        // Qt reads "--style" as "-style".
        const char* argument = std::strncmp(argv[i], "--", 2) == 0 ? argv[i] + 1 : argv[i];
        // The 7 is the length of "-style=". "--style=Windows" was moved on by one dash above, so
        // it matches here and yields "Windows".
        if (std::strncmp(argument, "-style=", 7) == 0)
            style = QString::fromLocal8Bit(argument + 7);
        else if (std::strcmp(argument, "-style") == 0 && i + 1 < argc)
            style = QString::fromLocal8Bit(argv[++i]);
    }
    return style;
}

QString styleToShow(const QString& requested, const QStringList& available)
{
    for (const QString& name : available) {
        if (!requested.isEmpty() && name.compare(requested, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QStringLiteral("Fusion");
}

} // namespace platform
