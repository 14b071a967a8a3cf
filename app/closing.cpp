// The info command and the close query that shows the info window before the window closes.
#include "app/tform1.h"
#include "info/info.h"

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
