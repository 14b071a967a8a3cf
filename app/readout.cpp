// The readout every two seconds: free memory, the face and its verdict, the change since the
// reference value.
#include "app/readout_text.h"
#include "app/tform1.h"
#include "platform/system/system.h"
#include "platform/widgets/composed_text.h"

void TForm1::Timer1Timer(QObject* /*Sender*/)
{
    platform::System& sys = platform::system();
    // The new captions go to the window system together, once the readout is done.
    const platform::ComposedFlush flushOnce(*this);

    Panel4->setCaption(readout::freeMemoryText(sys.freeSpace() / 1024));

    // Each test asks the system for the resources again. The machine's own system answers all
    // of a readout's calls with one reading (they run in one turn of the event loop); a system
    // whose answer changes between the calls lets a later test undo an earlier one, or leaves the
    // faces as the previous readout left them.
    if (sys.freeSystemResources() > 75) {
        gruenImage->show();
        lumirettLabel->setCaption(QStringLiteral("sehr gut"));
        gelbImage->hide();
        rotImage->hide();
    }
    if (sys.freeSystemResources() >= 25 && sys.freeSystemResources() <= 75) {
        gruenImage->hide();
        gelbImage->show();
        lumirettLabel->setCaption(QStringLiteral("gut"));
        rotImage->hide();
    }
    if (sys.freeSystemResources() < 25) {
        gruenImage->hide();
        gelbImage->hide();
        lumirettLabel->setCaption(QStringLiteral("schlecht"));
        rotImage->show();
    }

    const std::int64_t change = readout::changeSince(sys.freeSpace(), Referenzwert);
    Panel6->setColor(change < 0 ? platform::clRed : platform::clBtnFace);
    Panel6->setCaption(readout::changeText(change));
}
