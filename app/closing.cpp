// The info command and the close query that shows the info window before the window closes.
#include "app/tform1.h"
#include "info/info.h"

#include <memory>

void TForm1::Info1Click(QObject* /*Sender*/)
{
    // A fresh window for every showing, freed when the showing ends. It belongs to this window,
    // which stays on top, so that it opens over it and not behind it.
    const auto InfoFenster = std::make_unique<TInfoFenster>(this);
    InfoFenster->exec();
}

void TForm1::FormCloseQuery(QObject* Sender, bool& /*CanClose*/)
{
    Info1Click(Sender);
}
