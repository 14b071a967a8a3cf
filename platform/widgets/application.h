// The application object: German texts for Qt's own dialogs, and the default error report that
// every exception leaving an event handler ends in, after which the program goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

#include <functional>

namespace platform {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The executable's file name without directory and extension, first letter as it stands,
    // the rest in lower case.
    static QString programTitle();
    static QString programTitleOf(const QString& executablePath);

    // The default error report: a stop icon, an OK button, the message and a period as plain text.
    static void showErrorReport(const QString& message);

    // Runs `handler` and hands any exception out of it to the default error report.
    static void runHandler(const std::function<void()>& handler);

private:
    QTranslator m_qtTranslator;
};

// Loads Qt's German translations into `app` (Debian's qt6-translations-l10n).
bool loadGermanQtTexts(QCoreApplication& app, QTranslator& translator);

// Keeps Qt from reading or writing settings files of its own (the colour dialog's custom colours
// among them): the program keeps nothing on disk but its own settings file.
void keepQtSettingsOffDisk();

} // namespace platform
