#include "platform/widgets/popup_release.h"

#include "platform/system/process.h"

#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

class HiddenPopupRelease : public QObject {
public:
    explicit HiddenPopupRelease(QWidget& popup) : QObject(&popup)
    {
        popup.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            auto* popup = static_cast<QWidget*>(watched);
            shrinkPicture(*popup);
            // The hiding is still under way here: the rest waits for the event loop.
            QTimer::singleShot(0, this, [popup = QPointer(popup)] {
                if (popup && !popup->isVisible())
                    release();
            });
        }
        return false;
    }

private:
    // A picture of one pixel; the next paint finds it smaller than the window, makes it anew at
    // the window's size and paints the whole window into it. It is shrunk while the popup is being
    // hidden: a popup that closes loses its native window right after, and a picture resized
    // without one would make the window anew, an X window kept for a closed menu.
    static void shrinkPicture(QWidget& popup)
    {
        const QWindow* window = popup.windowHandle();
        if (!window || !window->handle())
            return;
        const QSize kept(1, 1);
        if (QBackingStore* picture = popup.backingStore(); picture && picture->size() != kept)
            picture->resize(kept);
    }

    static void release()
    {
        // The fonts that only the popup's texts used, unless a dialog opened from it still
        // shows texts in them: a font dropped from the cache while a text holds it would be
        // loaded a second time beside it.
        if (!QApplication::activeModalWidget())
            QFont::cleanup();
        giveBackUnusedMemory();
    }
};

} // namespace

void releaseWhileHidden(QWidget& popup)
{
    new HiddenPopupRelease(popup);
}

} // namespace platform
