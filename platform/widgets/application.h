// The application object: the user's style or Fusion, German texts for Qt's dialogs, the default
// error report for every exception that leaves an event handler, the answer to the session's
// question before it ends, and the memory the start-up leaves given back after the first frames.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include <functional>

class QSessionManager;

namespace platform {

// The desktop session's question before it ends (logout, shutdown), as the program answers it.
class SessionQuestion {
public:
    virtual ~SessionQuestion() = default;
    // Asks the session for leave to show windows; false when it allows none.
    virtual bool allowsInteraction() = 0;
    // Gives back the leave to show windows that allowsInteraction() gave.
    virtual void release() = 0;
    // Asks the session not to end.
    virtual void cancel() = 0;
};

// Runs the close query of `window` as a close request would, without closing it; true when the
// window may close.
bool askCloseQuery(QWidget* window);

// With leave to show windows, the main window's close query answers (it shows the info window);
// without it, the program agrees at once. The session ends the program afterwards.
void answerSessionQuestion(SessionQuestion& question, QWidget* mainWindow);

class Application : public QApplication {
    Q_OBJECT

public:
    // Takes the style the user chose (-style, QT_STYLE_OVERRIDE) where Qt has it, else Fusion.
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Whether the user named the first window's place on the command line (-qwindowgeometry,
    // -geometry), where Qt puts it as it first shows it; false without the program's application
    // object.
    static bool userPlacesFirstWindow();

    // The window whose close query answers the session's question before it ends.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    QWidget* mainWindow() const { return m_mainWindow; }

    // The executable's file name without directory and extension, first letter as it stands,
    // the rest in lower case.
    static QString programTitle();
    static QString programTitleOf(const QString& executablePath);

    // The default error report: a stop icon, an OK button, the message and a period as plain text.
    static void showErrorReport(const QString& message);

    // Runs `handler` and hands any exception out of it to the default error report.
    static void runHandler(const std::function<void()>& handler);

protected:
    bool event(QEvent* event) override;

private:
    // `requestedStyle` and `userPlace` are read from the arguments before Qt takes its own out of
    // them.
    Application(int& argc, char** argv, const QString& requestedStyle, bool userPlace);

    void commitData(QSessionManager& manager);

    QTranslator m_qtTranslator;
    QPointer<QWidget> m_mainWindow;
    // Set while the session's end closes the windows: the question was answered before.
    bool m_ending = false;
    bool m_userPlace = false;
};

// After each of the first `frames` frames of `window` (its first paint, then each repaint it
// asks for), gives back from the event loop what they left written and no longer use (see
// giveBackUnusedMemory()).
void giveBackAfterFirstFrames(QWidget& window, int frames);

// Loads Qt's German translations into `app` (Debian's qt6-translations-l10n).
bool loadGermanQtTexts(QCoreApplication& app, QTranslator& translator);

// Keeps Qt from reading or writing settings files of its own (the colour dialog's custom colours
// among them): the program keeps nothing on disk but its own settings file.
void keepQtSettingsOffDisk();

} // namespace platform
