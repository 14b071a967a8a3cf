// The info command, the close query that shows the info window before the window closes, and the
// window manager's close requests, each of which runs that query.
#include "app/tform1.h"
#include "info/info.h"
#include "platform/widgets/application.h"

#include <memory>

void TForm1::Info1Click(QObject* /*Sender*/)
{
    // A fresh window for every showing, freed when the showing ends. It belongs to the application,
    // as a dialog of the program's own windows: kept above them as this window is kept above the
    // others, and placed where it is made also by a window manager that places a dialog of one
    // window at a place of its own.
    const auto InfoFenster = std::make_unique<TInfoFenster>(nullptr, &primaryScreen());
    InfoFenster->learnFrameFrom(placement());
    InfoFenster->exec();
}

void TForm1::FormCloseQuery(QObject* Sender, bool& /*CanClose*/)
{
    Info1Click(Sender);
}

void TForm1::closeRequested()
{
    if (m_closeQueries == 0) {
        close();
        return;
    }
    // Qt starts no second close of a window that is closing: this request's own close query runs
    // here, over the info window of the close under way, and a yes takes the window from the
    // screen at once; the close under way ends it when its own info window is closed.
    bool canClose = true;
    bool failed = true;
    platform::Application::runHandler([&] {
        FormCloseQuery(this, canClose);
        failed = false;
    });
    if (!failed && canClose)
        hide();
}
