// The program's entry: the application object, the monitor window, the message loop.
#include "app/tform1.h"
#include "platform/widgets/application.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    TForm1 form;
    form.show();
    return app.exec();
}
