// The monitor window built from its layout, its start-up and its colour, and the window events it
// hands on: keys and close requests to its handlers, the menu request to the menu.
#include "app/tform1.h"

#include "app/farbe.h"
#include "platform/desktop/workspaces.h"
#include "platform/runtime/tricks.h"
#include "platform/system/system.h"
#include "platform/widgets/application.h"
#include "platform/widgets/popup_release.h"
#include "resources/resources.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTimer>

TForm1* Form1 = nullptr;
std::uint32_t WinFlags = 0;
std::int64_t Referenzwert = 0;

namespace {

constexpr int kReadoutInterval = 2000; // ms
const QString kCaption = QStringLiteral("Lumirett 1.0");

constexpr Qt::WindowFlags kFrame = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                   | Qt::WindowStaysOnTopHint;

} // namespace

TForm1::TForm1(QWidget* parent, platform::Screen* screen)
    : QWidget(parent, kFrame), m_screen(screen ? screen : &m_primaryScreen),
      m_placement(*this, *m_screen)
{
    // The window is known by this name from the moment it is built, before its start-up runs.
    Form1 = this;
    // The layout names its pictures by resource path; they are registered once per run.
    [[maybe_unused]] static const bool pictures = (initResources(), true);
    setupUi(this);
    setWindowIcon(programIcon());
    setFixedSize(size());
    // The window paints its whole background itself, in its colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The window stays above the others also when the user changes workspace.
    platform::showOnEveryWorkspace(*this);
    // The popup menu holds no picture of its own while it is closed.
    if (tricks::isOn(tricks::Trick::PopupRelease))
        platform::releaseWhileHidden(*PopupMenu1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kReadoutInterval);
    Timer1->start();

    connectHandlers();
    platform::Application::runHandler([this] { FormCreate(this); });
}

TForm1::~TForm1()
{
    // A running marquee reports its end when it is destroyed; the window must still be whole then.
    delete Marquee1;
    Marquee1 = nullptr;
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::connectHandlers()
{
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    connect(Obenlinks1, &QAction::triggered, this, [this] { Obenlinks1Click(Obenlinks1); });
    connect(Untenrechts1, &QAction::triggered, this, [this] { Untenrechts1Click(Untenrechts1); });
    connect(System1, &QAction::triggered, this, [this] { System1Click(System1); });
    connect(Farbe1, &QAction::triggered, this, [this] { Farbe1Click(Farbe1); });
    connect(Reset1, &QAction::triggered, this, [this] { Reset1Click(Reset1); });
    connect(Info1, &QAction::triggered, this, [this] { Info1Click(Info1); });
    connect(Ende1, &QAction::triggered, this, [this] { Ende1Click(Ende1); });
    connect(Marquee1, &TMarquee::OnDone, this, &TForm1::Marquee1Done);
}

void TForm1::FormCreate(QObject* /*Sender*/)
{
    WinFlags = platform::system().winFlags();
    if (!Timer1->isActive())
        Timer1->start();
    setWindowTitle(kCaption);
    const platform::Color saved = FarbeLesen(m_color);
    setColor(saved);
    // A place the user named for the first window beats the start corner: Qt puts the window
    // there as it first shows it.
    if (!platform::Application::userPlacesFirstWindow())
        Untenrechts1Click(this);
    // The reference value is taken as the reset command takes it.
    Reset1Click(this);
}

void TForm1::setColor(platform::Color color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void TForm1::paintEvent(QPaintEvent* /*event*/)
{
    QPainter(this).fillRect(rect(), platform::toQColor(m_color));
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // No control of the window takes the focus, so every key of the window arrives here first.
    int key = event->key();
    FormKeyDown(this, key, event->modifiers());
    QWidget::keyPressEvent(event);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    // Controls without a menu of their own pass the request up to the window.
    PopupMenu1->popup(event->globalPos());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    const QScopedValueRollback running(m_closeQueries, m_closeQueries + 1);
    bool canClose = true;
    FormCloseQuery(this, canClose);
    event->setAccepted(canClose);
}
