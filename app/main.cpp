// The program's entry: the standard descriptors, the command line, the display platform and
// whether it can start, the settings folder, the application object, the monitor window, the
// message loop.
#include "app/command_line.h"
#include "app/settings_folder.h"
#include "app/tform1.h"
#include "platform/runtime/shown_bytes.h"
#include "platform/runtime/tricks.h"
#include "platform/startup/platform_check.h"
#include "platform/startup/platform_choice.h"
#include "platform/system/process.h"
#include "platform/widgets/application.h"
#include "platform/x11/image_transfer.h"

#include <cstdio>

namespace {

// What standard error gets from the program itself: one line, named after the program, whatever
// its parts (an argument, a variable of the environment) hold.
void report(const QString& line)
{
    std::fprintf(stderr, "lumirett: %s\n", qPrintable(platform::oneLine(line)));
}

// Open descriptors the monitor needs: it holds about twenty while it runs (the X connection, the
// event loop's, the kernel files it reads), and its dialogs, fonts and pictures open more for a
// while. Qt aborts where it cannot open its platform plugin or its display.
constexpr long long kDescriptorsNeeded = 64;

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
    const long long descriptors = platform::raiseDescriptorLimit(kDescriptorsNeeded);
    if (descriptors < kDescriptorsNeeded) {
        report(QStringLiteral("too few file descriptors: the limit is %1, the monitor needs %2 "
                              "(raise it with ulimit -n)")
                   .arg(descriptors)
                   .arg(kDescriptorsNeeded));
        return 1;
    }
    // Qt reads its platform when the application object is built, and aborts there when none
    // starts.
    platform::chooseDisplayPlatform(argc, argv);
    // The probes hold their X connection until Qt has its own: an X server that resets when its
    // last client leaves would refuse Qt meanwhile.
    platform::PlatformProbes probes = platform::systemProbes();
    const auto problem =
        platform::platformProblem(platform::platformRequest(line.qt.platform, line.qt.pluginPath,
                                                            line.qt.display, line.qt.visual),
                                  probes);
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
    probes = {};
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
