#include "platform/widgets/application.h"

#include "platform/runtime/exception.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QStyleFactory>

#include <exception>

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    keepQtSettingsOffDisk();
    loadGermanQtTexts(*this, m_qtTranslator);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    runHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString Application::programTitle() { return programTitleOf(applicationFilePath()); }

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
