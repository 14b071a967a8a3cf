/*
 * Separates Qt's arguments from the program's own and describes Qt's options for the help text.
 * Both uses read the one table in qtOptions. sortArguments walks argv and asks qtOptionNamed about
 * each argument: an unknown one goes to the program's own list, while a known one is taken out
 * together with its value, which is kept for a few options only. geometryNamesPlace stands apart
 * and tells whether a geometry text fixes a position.
 */
#include "platform/startup/qt_arguments.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Options Qt reads with their value after "=" as well, in the same argument.
bool takesAttachedValue(std::string_view name)
{
    return name == "-style" || name == "-stylesheet" || name == "-qmljsdebugger";
}

QString text(std::string_view latin1)
{
    return QString::fromLatin1(latin1.data(), qsizetype(latin1.size()));
}

} // namespace

// An empty value name marks an option that takes no value, and sortArguments relies on it to
// decide whether the next argument belongs to the option. An empty help text keeps an entry out of
// qtOptionsHelp while it is still recognised.
const QList<QtOption>& qtOptions()
{
    // QGuiApplication, QApplication and the X11 platform plugin of Qt 6.4. The last ones are
    // taken without a word in --help: the X11 platform's short forms of two listed above, and
    // what serves test tools and QML, which the program has no use for.
    static const QList<QtOption> options{
        {"-platform", "name[:options]", "display platform: xcb, wayland, offscreen, ..."},
        {"-platformpluginpath", "folder", "another folder of display platform plugins"},
        {"-platformtheme", "name", "platform theme: palette, fonts, dialogs"},
        {"-plugin", "name", "input plugin to load as well, e.g. evdevmouse"},
        {"-display", "display", "X display to open instead of DISPLAY, e.g. :0"},
        {"-name", "name", "instance name in the window's X11 class"},
        {"-visual", "id", "X11 visual to draw with"},
        {"-nograb", "", "never grab mouse or keyboard (X11)"},
        {"-dograb", "", "grab them even under a debugger (X11)"},
        {"-reverse", "", "lay windows out from right to left"},
        {"-session", "id", "restore the session of that id"},
        {"-style", "name", "widget style, e.g. Windows (else Fusion)"},
        {"-stylesheet", "file", "Qt style sheet to apply"},
        {"-widgetcount", "", "report the widgets left undestroyed at the end"},
        {"-qwindowgeometry", "geometry", "first window's place, e.g. +10+10 (X11 form)"},
        {"-geometry", "geometry", "the same (X11)"},
        {"-qwindowtitle", "title", "first window's title instead of its own"},
        {"-qwindowicon", "icon", "window icon: a file or an icon theme's name"},
        {"-title", "title", ""},
        {"-icon", "icon", ""},
        {"-testability", "", ""},
        {"-qmljsdebugger", "port", ""},
        {"-qdevel", "", ""},
        {"-qdebug", "", ""},
    };
    return options;
}

// Returns a pointer into the static table, so it stays valid after the call, or null for an
// argument that is not Qt's. `valueAttached` may be null and is written only on a match, so the
// caller sets its starting value.
const QtOption* qtOptionNamed(std::string_view argument, bool* valueAttached)
{
    // The size check guards both index reads and turns away an empty argument and a lone "-".
    if (argument.size() < 2 || argument[0] != '-')
        return nullptr;
    // Qt reads "--name" as "-name".
    if (argument[1] == '-')
        argument.remove_prefix(1);
    const auto equals = argument.find('=');
    // Without "=" the position is npos and the name is the whole argument. "-style=Windows" gives
    // the name "-style" with its value attached.
    const std::string_view name = argument.substr(0, equals);
    const bool attached = equals != std::string_view::npos;
    // "-display=:0" ends here and so lands among the program's own arguments.
    if (attached && !takesAttachedValue(name))
        return nullptr;
    const auto& options = qtOptions();
    const auto found = std::find_if(options.begin(), options.end(),
                                    [&](const QtOption& option) { return option.name == name; });
    if (found == options.end())
        return nullptr;
    if (valueAttached)
        *valueAttached = attached;
    return &*found;
}

SortedArguments sortArguments(int argc, const char* const* argv)
{
    SortedArguments sorted;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        bool attached = false;
        const QtOption* option = qtOptionNamed(argv[i], &attached);
        if (!option) {
            sorted.own << QByteArray(argv[i]);
            continue;
        }
        // Nothing more is to be consumed: in "-style=Windows notes" the second argument must
        // remain the program's own.
        if (option->valueName.empty() || attached)
            continue;
        if (i + 1 >= argc || !argv[i + 1]) {
            // Reached when the option is the last argument or a null follows it. The loop goes on,
            // so a later option without a value would replace this name.
            sorted.withoutValue = QByteArray(option->name.data(), qsizetype(option->name.size()));
            continue;
        }
        // The next argument is the value whatever it looks like: "-display -nograb" makes
        // "-nograb" the display. Advancing `i` keeps the value from being sorted again, also for
        // options such as -title whose value is then dropped. A repeated option overwrites the
        // earlier value, and the two geometry options share one field.
        const QByteArray value(argv[++i]);
        if (option->name == "-platform")
            sorted.qt.platform = value;
        else if (option->name == "-platformpluginpath")
            sorted.qt.pluginPath = value;
        else if (option->name == "-display")
            sorted.qt.display = value;
        else if (option->name == "-visual")
            sorted.qt.visual = value;
        else if (option->name == "-qwindowgeometry" || option->name == "-geometry")
            sorted.qt.geometry = value;
    }
    return sorted;
}

bool geometryNamesPlace(const QByteArray& geometry)
{
    // Qt reads at most four numbers, each after its sign ("x", "+" or "-"; a leading digit
    // counts as after "x"), and stops at the first token that is none; a place is a number after
    // "+" or "-".
    qsizetype pos = 0;
    // "200x100+10+20" passes 200 and x100 as sizes and returns true at +10. "200x100" runs out
    // after two tokens and names no place.
    for (int token = 0; token < 4 && pos < geometry.size(); ++token) {
        const char sign = geometry.at(pos);
        if (sign == '+' || sign == '-' || sign == 'x')
            ++pos;
        else if (!std::isdigit(static_cast<unsigned char>(sign)))
            return false;
        const qsizetype digits = pos;
        // The cast is needed because std::isdigit is undefined for a negative char.
        while (pos < geometry.size() && std::isdigit(static_cast<unsigned char>(geometry.at(pos))))
            ++pos;
        bool number = false;
        // toInt fails on no digits at all, as in "+", and on a number too large for an int, as in
        // "+99999999999"; neither names a place.
        geometry.mid(digits, pos - digits).toInt(&number);
        if (!number)
            return false;
        if (sign == '+' || sign == '-')
            return true;
    }
    return false;
}

QString qtOptionsHelp()
{
    const auto& options = qtOptions();
    const auto shown = [](const QtOption& option) {
        return option.valueName.empty() ? text(option.name)
                                        : text(option.name) + u' ' + text(option.valueName);
    };
    // Only options with a help text count towards the width, so a hidden one can't widen the
    // column. The longest shown, "-platformpluginpath folder", has 26 characters.
    qsizetype width = 0;
    for (const QtOption& option : options)
        if (!option.help.empty())
            width = std::max(width, shown(option).size());
    QString help;
    for (const QtOption& option : options) {
        if (option.help.empty())
            continue;
        // Two more columns keep a gap after the longest entry: 26 becomes 28, and with the indent
        // each help text starts after 30 characters.
        help += QStringLiteral("  ") + shown(option).leftJustified(width + 2) + text(option.help)
                + u'\n';
    }
    return help;
}

} // namespace platform
