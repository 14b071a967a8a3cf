// The program's command line: its own options (help, version, the settings folder) beside the
// options Qt takes, read before the application object exists, and the texts of --help and
// --version.
#pragma once

#include "platform/startup/qt_arguments.h"

#include <QString>

struct CommandLine {
    enum class Action {
        Run,     // start the monitor
        Help,    // print helpText() and end
        Version, // print versionText() and end
        Refuse,  // print `error` and end: an argument that neither the program nor Qt takes
    };
    Action action = Action::Run;
    // --use-settings-folder: run in the settings folder (app/settings_folder.h).
    bool useSettingsFolder = false;
    QString error;
    // What the command line asks of Qt.
    platform::QtArguments qt;
};

CommandLine readCommandLine(int argc, const char* const* argv);

// The exit status of a start that ends for its command line.
inline constexpr int kExitUsage = 2;

QString helpText();
QString versionText();
