// The info command and the close query that shows the info window before the window closes.
#include "app/tform1.h"

void TForm1::Info1Click(QObject* /*Sender*/) {}

void TForm1::FormCloseQuery(QObject* Sender, bool& /*CanClose*/) { Info1Click(Sender); }
