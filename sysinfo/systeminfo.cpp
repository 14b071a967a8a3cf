// The system-information report that scrolls once through the marquee over the face and labels.
#include "app/tform1.h"
#include "platform/system/system.h"
#include "sysinfo/report_lines.h"

#include <QCoreApplication>
#include <QEvent>

#include <exception>

namespace {

// Hides the marquee again when the report is left by an exception before its pass starts: no
// pass follows to hide it, and the face and labels would stay covered by a stale panel.
class HiddenOnFailure {
public:
    explicit HiddenOnFailure(QWidget& widget) : m_widget(widget) {}
    ~HiddenOnFailure()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            m_widget.setVisible(false);
    }
    HiddenOnFailure(const HiddenOnFailure&) = delete;
    HiddenOnFailure& operator=(const HiddenOnFailure&) = delete;

private:
    QWidget& m_widget;
    int m_exceptions = std::uncaught_exceptions();
};

// Paints at once what is waiting to be painted in `window` and its children, as the window
// system would at its next turn: a widget just shown has its painting posted, and the window
// collects the pending areas and paints them when its update request arrives. (Repainting the
// window itself would paint only the window, not the children that wait for their painting.)
void paintPending(QWidget& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

} // namespace

void TForm1::System1Click(QObject* /*Sender*/)
{
    Marquee1->setVisible(true);
    {
        const HiddenOnFailure hiddenOnFailure(*Marquee1);
        // The marquee paints once as a plain panel now, which gives its canvas the font that
        // Activate measures the line height from.
        paintPending(*this);
        platform::System& system = platform::system();
        sysinfo::Readings readings;
        readings.windowsDirectory = system.windowsDirectory();
        readings.systemDirectory = system.systemDirectory();
        // The display needs no context of its own for its palette size on Linux. From here on
        // nothing runs a message, so the scroll timer never sees a half-filled list.
        QStringList& items = Marquee1->Items();
        items.clear();
        readings.screen = primaryScreen().pixels();
        readings.paletteSize = primaryScreen().paletteSize();
        items.append(sysinfo::systemLines(readings));
        items.append(sysinfo::processorLine(ProzessorTyp()));
    }
    Marquee1->Activate();
}

void TForm1::Marquee1Done(QObject* /*Sender*/)
{
    Marquee1->setVisible(false);
}
