// The program's entry: the standard descriptors, the command line, the display platform and
// whether it can start, the settings folder, the application object, the monitor window, the
// message loop.
#include "app/command_line.h"
#include "app/settings_folder.h"
#include "app/tform1.h"
#include "platform/runtime/tricks.h"
#include "platform/startup/platform_check.h"
#include "platform/startup/platform_choice.h"
#include "platform/system/process.h"
#include "platform/widgets/application.h"
#include "platform/x11/image_transfer.h"

#include <cstdio>

namespace {

// What standard error gets from the program itself: one line, named after the program.
void report(const QString& line)
{
    std::fprintf(stderr, "lumirett: %s\n", qPrintable(line));
}

} // namespace

int main(int argc, char** argv)
{
    platform::openStandardDescriptors();
    const CommandLine line = readCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Help: std::fputs(qPrintable(helpText()), stdout); return 0;
    case CommandLine::Action::Version: std::fputs(qPrintable(versionText()), stdout); return 0;
    case CommandLine::Action::Refuse: report(line.error); return kExitUsage;
    case CommandLine::Action::Run: break;
    }
    // Qt reads its platform when the application object is built, and aborts there when none
    // starts.
    platform::chooseDisplayPlatform(argc, argv);
    const auto problem = platform::platformProblem(
        platform::platformRequest(line.qt.platform, line.qt.pluginPath, line.qt.display),
        platform::systemProbes());
    if (problem) {
        report(*problem);
        return 1;
    }
    if (line.useSettingsFolder) {
        const QString staying = enterSettingsFolder();
        if (!staying.isEmpty())
            report(staying);
    }
    if (tricks::isOn(tricks::Trick::PlainImageTransfer))
        platform::x11::preferPlainImageTransfer();
    platform::Application app(argc, argv);
    TForm1 form;
    // The session's question before it ends is answered by this window's close query.
    app.setMainWindow(&form);
    // The start-up's deepest calls (the font configuration's reading on the first paint, the
    // first drawing of each picture in the first readouts) and its passing heap use are given
    // back once the window stands.
    if (tricks::isOn(tricks::Trick::StartupGiveBack))
        platform::giveBackAfterFirstFrames(form, 4);
    form.show();
    return app.exec();
}
