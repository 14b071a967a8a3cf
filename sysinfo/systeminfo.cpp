// The system-information report that scrolls through the window.
#include "app/tform1.h"

void TForm1::System1Click(QObject* /*Sender*/) {}

void TForm1::Marquee1Done(QObject* /*Sender*/) {}
