// The application object: German texts in Qt's own dialogs, the default error report for an
// exception out of a handler after which the program goes on, and no settings files of Qt's own.
#include "platform/runtime/exception.h"
#include "platform/widgets/application.h"
#include "support/modal.h"

#include <QColorDialog>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// An object whose handler fails, as a handler of the program's windows may.
class Failing : public QObject {
public:
    int calls = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++calls;
        throw platform::Exception(QStringLiteral("Failed to render text"));
    }
};

} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtSpeaksGerman()
    {
        QCOMPARE(QCoreApplication::translate("QColorDialog", "Select Color"),
                 QStringLiteral("Farbauswahl"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
    }

    void anExceptionOutOfAHandlerIsReportedAndTheProgramGoesOn()
    {
        Failing failing;
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        for (int round = 0; round < 2; ++round) {
            const testing::NextModal answer([&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                QVERIFY(box);
                text = box->text();
                title = box->windowTitle();
                icon = box->icon();
                format = box->textFormat();
                box->accept();
            });
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&failing, &event);
            QCOMPARE(text, QStringLiteral("Failed to render text."));
            QCOMPARE(title, QStringLiteral("tst_application"));
            QCOMPARE(icon, QMessageBox::Critical);
            QCOMPARE(format, Qt::PlainText);
        }
        QCOMPARE(failing.calls, 2);
    }

    // Qt's colour dialog keeps custom colours in a settings file of Qt's own; the program keeps
    // none, so the custom colours live for the run only.
    void noSettingsFileOfQtsOwn()
    {
        QColorDialog::setCustomColor(0, QColor(10, 20, 30));
        delete new QColorDialog;
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QDirIterator files(config, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
        QCOMPARE(QColorDialog::customColor(0), QColor(10, 20, 30));
    }
};

int main(int argc, char** argv)
{
    // Where Qt would keep its settings file if it kept one.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("HOME", config.path().toLocal8Bit());
    platform::Application app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
