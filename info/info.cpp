#include "info/info.h"

#include "platform/widgets/fonts.h"

#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

namespace {

constexpr Qt::WindowFlags kFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowSystemMenuHint
                                   | Qt::WindowCloseButtonHint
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

void TInfoFenster::OKButtonClick(QObject* /*Sender*/)
{
    close();
}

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

void TInfoFenster::centreOnScreen()
{
    const QScreen* where = screen();
    if (!where)
        return;
    const QRect area = where->geometry();
    m_placement.place([this, area](const QMargins& frame) {
        const QSize outer = size().grownBy(frame);
        return area.topLeft()
               + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    });
}

void TInfoFenster::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    m_placement.windowMoved();
}
