#include "info/info.h"

#include "platform/widgets/fonts.h"
#include "resources/resources.h"

#include <QKeyEvent>

namespace {

constexpr Qt::WindowFlags kFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowSystemMenuHint
                                   | Qt::WindowCloseButtonHint
                                   // The monitor window stays on top, and the info window must
                                   // not open behind it.
                                   | Qt::WindowStaysOnTopHint;
constexpr int kWindowFontHeight = 13;

} // namespace

TInfoFenster::TInfoFenster(QWidget* parent, const platform::Screen* screen)
    : QDialog(parent, kFrame), m_screen(screen ? screen : &m_primaryScreen),
      m_placement(*this, *m_screen)
{
    setupUi(this);
    setWindowIcon(programIcon());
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

void TInfoFenster::learnFrameFrom(const platform::WindowPlacement& placement)
{
    m_placement.learnFrom(placement);
}

void TInfoFenster::setVisible(bool visible)
{
    // Placed before its native window is made: some window managers honour only the place a
    // window was made at.
    if (visible && !isVisible())
        centreOnScreen();
    QDialog::setVisible(visible);
}

void TInfoFenster::centreOnScreen()
{
    m_placement.place([this](const QMargins& frame) {
        const QRect area = m_screen->area().geometry;
        const QSize outer = size().grownBy(frame);
        return area.topLeft()
               + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    });
}
