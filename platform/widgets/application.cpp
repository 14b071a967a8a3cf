#include "platform/widgets/application.h"

#include "platform/runtime/exception.h"
#include "platform/startup/platform_choice.h"
#include "platform/startup/qt_arguments.h"
#include "platform/system/process.h"
#include "platform/widgets/accessible.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <exception>

namespace platform {

namespace {

class SessionManagerQuestion : public SessionQuestion {
public:
    explicit SessionManagerQuestion(QSessionManager& manager) : m_manager(manager) {}

    bool allowsInteraction() override { return m_manager.allowsInteraction(); }
    void release() override { m_manager.release(); }
    void cancel() override { m_manager.cancel(); }

private:
    QSessionManager& m_manager;
};

// Counts the window's first frames: the one its showing paints and those of the first readouts,
// which draw each picture and each text for the first time and so go deepest. After each, the
// event loop gives back what it left.
class FirstFramesWatch : public QObject {
public:
    FirstFramesWatch(QWidget& window, int frames) : QObject(&window), m_left(frames)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint && event->type() != QEvent::UpdateRequest)
            return false;
        // Handled before the frame is painted; the give-back waits for the event loop.
        QTimer::singleShot(0, &giveBackUnusedMemory);
        if (--m_left == 0) {
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    int m_left;
};

// Whether the arguments name the first window's place, as Qt reads them.
bool userPlaceIn(int argc, const char* const* argv)
{
    const auto geometry = sortArguments(argc, argv).qt.geometry;
    return geometry && geometryNamesPlace(*geometry);
}

} // namespace

Application::Application(int& argc, char** argv)
    : Application(argc, argv, requestedStyle(qgetenv("QT_STYLE_OVERRIDE"), argc, argv),
                  userPlaceIn(argc, argv))
{
}

Application::Application(int& argc, char** argv, const QString& requestedStyle, bool userPlace)
    : QApplication(argc, argv), m_userPlace(userPlace)
{
    // Qt has built the requested style already; without one it took the desktop's default, and
    // the program shows Fusion, the look its layouts are drawn for. The palette stays the user's.
    const QString shown = styleToShow(requestedStyle, QStyleFactory::keys());
    if (style()->name().compare(shown, Qt::CaseInsensitive) != 0)
        setStyle(shown);
    keepQtSettingsOffDisk();
    loadGermanQtTexts(*this, m_qtTranslator);
    installAccessibility();
    connect(this, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) { commitData(manager); });
}

void Application::commitData(QSessionManager& manager)
{
    SessionManagerQuestion question(manager);
    runHandler([&] { answerSessionQuestion(question, m_mainWindow); });
}

bool Application::event(QEvent* event)
{
    // The session's end reaches the program as a quit, which closes every window; the close
    // query ran when the session asked, and no window it opened could be answered now.
    const QScopedValueRollback ending(m_ending, m_ending || event->type() == QEvent::Quit);
    return QApplication::event(event);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    if (m_ending && event->type() == QEvent::Close && receiver->isWidgetType()) {
        // Closed by the session's end: no close query runs again.
        event->accept();
        return true;
    }
    bool handled = false;
    bool failed = true;
    runHandler([&] {
        handled = QApplication::notify(receiver, event);
        failed = false;
    });
    // A close query that failed lets no close go on.
    if (failed && event->type() == QEvent::Close)
        event->ignore();
    return handled;
}

bool Application::userPlacesFirstWindow()
{
    const auto* app = qobject_cast<const Application*>(QCoreApplication::instance());
    return app && app->m_userPlace;
}

QString Application::programTitle()
{
    return programTitleOf(applicationFilePath());
}

QString Application::programTitleOf(const QString& executablePath)
{
    const QString name = QFileInfo(executablePath).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

void Application::showErrorReport(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, programTitle(), message + u'.', QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Application::runHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const Exception& failure) {
        showErrorReport(failure.message());
    } catch (const std::exception& failure) {
        showErrorReport(QString::fromLocal8Bit(failure.what()));
    }
}

bool askCloseQuery(QWidget* window)
{
    QCloseEvent query;
    QCoreApplication::sendEvent(window, &query);
    return query.isAccepted();
}

void answerSessionQuestion(SessionQuestion& question, QWidget* mainWindow)
{
    if (!mainWindow || !question.allowsInteraction())
        return;
    if (!askCloseQuery(mainWindow))
        question.cancel();
    question.release();
}

void giveBackAfterFirstFrames(QWidget& window, int frames)
{
    new FirstFramesWatch(window, frames);
}

bool loadGermanQtTexts(QCoreApplication& app, QTranslator& translator)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                         QStringLiteral("_"), dir))
        return false;
    return app.installTranslator(&translator);
}

void keepQtSettingsOffDisk()
{
    // No directory can exist below /dev/null, so Qt finds no settings there and can store none.
    const QString nowhere = QStringLiteral("/dev/null/lumirett");
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

} // namespace platform
