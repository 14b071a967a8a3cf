// The program's entry: the display platform, the application object, the monitor window, the
// message loop.
#include "app/tform1.h"
#include "platform/system/process.h"
#include "platform/widgets/application.h"
#include "platform/widgets/platform_choice.h"
#include "platform/x11/image_transfer.h"

int main(int argc, char** argv)
{
    // Before Qt starts its threads.
    platform::prepareProcess();
    // Qt reads its platform when the application object is built.
    platform::chooseDisplayPlatform(argc, argv);
    platform::x11::preferPlainImageTransfer();
    platform::Application app(argc, argv);
    TForm1 form;
    // The session's question before it ends is answered by this window's close query.
    app.setMainWindow(&form);
    // The start-up's deepest calls (the font configuration's reading on the first paint, the
    // first drawing of each picture in the first readouts) and its passing heap use are given
    // back once the window stands.
    platform::giveBackAfterFirstFrames(form, 4);
    form.show();
    return app.exec();
}
