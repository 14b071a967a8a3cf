/*
 * Turns the arguments into one action, with Qt's own options set apart by platform::sortArguments.
 * Parsing prints nothing and ends nothing: the result goes back as a value, which main acts on
 * before the application object exists. The two text functions only build strings, and the help
 * ends with the list of Qt's options.
 */
#include "app/command_line.h"

#include "platform/runtime/shown_bytes.h"

#include <QByteArray>

namespace {

// Long options with one dash or two, as Qt reads its own.
bool isOption(const QByteArray& argument, const char* name)
{
    // mid(1) drops one dash, so for the name "-help" both "-help" and "--help" match, while "help"
    // and "---help" do not.
    return argument == name || (argument.startsWith("--") && argument.mid(1) == name);
}

} // namespace

CommandLine readCommandLine(int argc, const char* const* argv)
{
    const platform::SortedArguments sorted = platform::sortArguments(argc, argv);
    CommandLine line;
    line.qt = sorted.qt;
    bool help = false;
    bool version = false;
    for (const QByteArray& argument : sorted.own) {
        if (argument == "-h" || isOption(argument, "-help"))
            help = true;
        else if (argument == "-v" || isOption(argument, "-version"))
            version = true;
        else if (isOption(argument, "-use-settings-folder"))
            line.useSettingsFolder = true;
        else if (line.error.isEmpty())
            line.error = (argument.startsWith('-') ? QStringLiteral("unknown option \"%1\"")
                                                   : QStringLiteral("unexpected argument \"%1\""))
                             .arg(platform::shownBytes(argument));
    }
    // A missing value is reported only when no argument was refused above, so the message names
    // one problem.
    if (line.error.isEmpty() && sorted.withoutValue)
        line.error = QStringLiteral("option %1 needs a value")
                         .arg(QString::fromLatin1(*sorted.withoutValue));
    // An error outranks help, and help outranks version, whatever their order: "-v -h" gives the
    // help, "-h --foo" is refused.
    if (!line.error.isEmpty()) {
        line.error += QStringLiteral(" (lumirett --help lists the options)");
        line.action = CommandLine::Action::Refuse;
    } else if (help) {
        line.action = CommandLine::Action::Help;
    } else if (version) {
        line.action = CommandLine::Action::Version;
    }
    return line;
}

QString helpText()
{
    // English, as Qt's own options and their documentation are.
    return QStringLiteral(
               "Usage: lumirett [options]\n"
               "A tiny window above all others that shows the free memory and how the system\n"
               "resources are doing. It keeps its colour in lumirett.ini in the current folder.\n"
               "\n"
               "Options:\n"
               "  -h, --help             show this help and end\n"
               "  -v, --version          show the version and end\n"
               "  --use-settings-folder  run in the settings folder, $XDG_CONFIG_HOME/lumirett\n"
               "                         or ~/.config/lumirett, made where it is missing (the\n"
               "                         desktop menu starts the monitor so)\n"
               "\n"
               "Qt's options, each also with two dashes:\n")
           + platform::qtOptionsHelp();
}

QString versionText()
{
    return QStringLiteral("Lumirett " LUMIRETT_VERSION "\n");
}
