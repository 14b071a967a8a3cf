// The program's entry: the application object, the monitor window, the message loop.
#include "platform/widgets/application.h"

int main(int argc, char** argv)
{
    platform::Application app(argc, argv);
    return app.exec();
}
