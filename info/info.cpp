#include "info/info.h"

#include "platform/widgets/fonts.h"

#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace {

constexpr Qt::WindowFlags kFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                   // The monitor window stays on top, and the info window must
                                   // not open behind it.
                                   | Qt::WindowStaysOnTopHint;
constexpr int kWindowFontHeight = 13;

} // namespace

TInfoFenster::TInfoFenster(QWidget* parent) : QDialog(parent, kFrame)
{
    setupUi(this);
    setFixedSize(size());
    setFont(platform::libraryFont(QStringLiteral("System"), kWindowFontHeight));
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(OKButton); });
    previewKeysOf(this);
    OKButton->setFocus();
}

void TInfoFenster::OKButtonClick(QObject* /*Sender*/) { close(); }

void TInfoFenster::FormKeyDown(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers /*Shift*/)
{
    if (Key == Qt::Key_Escape)
        close();
}

void TInfoFenster::previewKeysOf(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool TInfoFenster::isFirstReceiver(const QObject* watched) const
{
    // A key goes to the focused control first and then up through its parents; the preview runs
    // once, where the key arrives.
    const QWidget* focused = focusWidget();
    return watched == (focused ? focused : this);
}

bool TInfoFenster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isFirstReceiver(watched)) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        int key = keyEvent->key();
        FormKeyDown(this, key, keyEvent->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

void TInfoFenster::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen();
}

QMargins TInfoFenster::frameMarginsNow() const
{
    if (const QWindow* window = windowHandle(); window && window->frameMargins() != QMargins())
        return window->frameMargins();
    // Before the window manager has framed this window, the monitor window's frame is the best
    // guess: both are framed by the same window manager.
    if (const QWidget* owner = parentWidget(); owner && owner->window()->windowHandle())
        return owner->window()->windowHandle()->frameMargins();
    return {};
}

void TInfoFenster::centreOnScreen()
{
    const QScreen* where = screen();
    if (!where)
        return;
    m_centredWith = frameMarginsNow();
    const QSize outer = size().grownBy(m_centredWith);
    const QRect area = where->geometry();
    const QPoint frameCorner = area.topLeft()
                               + QPoint((area.width() - outer.width()) / 2,
                                        (area.height() - outer.height()) / 2);
    m_centred = true;
    // The client area is placed, not the frame: before the window manager has framed the window
    // Qt knows no frame, and a frame position would be taken for the client's.
    setGeometry(QRect(frameCorner + QPoint(m_centredWith.left(), m_centredWith.top()), size()));
}

void TInfoFenster::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (!m_centred || !isVisible())
        return;
    // The window manager has framed the window after it was centred with a guessed frame.
    const QWindow* window = windowHandle();
    const QMargins margins = window ? window->frameMargins() : QMargins();
    if (margins != QMargins() && margins != m_centredWith)
        centreOnScreen();
}
