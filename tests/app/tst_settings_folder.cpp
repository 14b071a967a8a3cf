// The settings folder of --use-settings-folder: where XDG_CONFIG_HOME and HOME put it, and what
// the program enters or says when it stays where it was started.
#include "app/settings_folder.h"
#include "support/current_directory.h"
#include "support/environment.h"

#include <QFile>
#include <QtTest>

// Checks the choice of the settings folder in two steps. folderFor gives settingsFolderFor the two
// variables and the password home as plain arguments, so no environment is touched. entered and
// stays call enterSettingsFolder with a real XDG_CONFIG_HOME and look at the current directory,
// which belongs to the whole process and has to be put back after a successful entry.
class SettingsFolderTest : public QObject {
    Q_OBJECT

    testing::TemporaryCurrentDirectory m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void folderFor_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QString>("passwordHome");
        QTest::addColumn<QString>("folder");
        // A null array stands for a variable that is not set, as opposed to QByteArray(""), which
        // is set but empty; both lead to the next choice.
        const QByteArray none;
        QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/x/conf") << QByteArray("/home/u") << ""
                                         << "/x/conf/lumirett";
        // HOME goes before the password home, which counts only where HOME is unset or relative,
        // as in the rows further down.
        QTest::newRow("XDG_CONFIG_HOME unset") << none << QByteArray("/home/u") << "/etc/home"
                                               << "/home/u/.config/lumirett";
        QTest::newRow("XDG_CONFIG_HOME empty") << QByteArray("") << QByteArray("/home/u") << ""
                                               << "/home/u/.config/lumirett";
        QTest::newRow("XDG_CONFIG_HOME relative")
            << QByteArray("conf") << QByteArray("/home/u") << ""
            << "/home/u/.config/lumirett";
        QTest::newRow("HOME unset") << none << none << "/etc/home"
                                    << "/etc/home/.config/lumirett";
        QTest::newRow("HOME relative") << none << QByteArray("u") << "/etc/home"
                                       << "/etc/home/.config/lumirett";
        // With nothing to build on, the result is an empty string and not a relative path.
        QTest::newRow("no home at all") << none << none << ""
                                        << "";
        QTest::newRow("no home, but XDG_CONFIG_HOME") << QByteArray("/x") << none << ""
                                                      << "/x/lumirett";
    }
    void folderFor()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, passwordHome);
        QTEST(settingsFolderFor(configHome, home, passwordHome), "folder");
    }

    void entered()
    {
        // Neither entered nor config exists yet, so the call has to make the whole path.
        const QString config = m_dir.path() + QStringLiteral("/entered/config");
        const testing::ScopedVariable configHome("XDG_CONFIG_HOME", QFile::encodeName(config));
        const QString before = QDir::currentPath();
        QCOMPARE(enterSettingsFolder(), QString());
        const QString now = QDir::currentPath();
        // Goes back before the comparisons, because a failing QCOMPARE leaves the function at once
        // and the later tests would start in the wrong folder.
        QDir::setCurrent(before);
        QCOMPARE(now, config + QStringLiteral("/lumirett"));
        // The same as mode 0700: the User flags speak of the current user, who is the owner here,
        // and group and others get nothing.
        QCOMPARE(QFile::permissions(now), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                              | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }

    void stays()
    {
        // A plain file in the place of the configuration folder, so that no folder can be made
        // below it.
        const QString blocked = m_dir.path() + QStringLiteral("/blocked");
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const testing::ScopedVariable configHome("XDG_CONFIG_HOME", QFile::encodeName(blocked));
        const QString before = QDir::currentPath();
        QCOMPARE(enterSettingsFolder(),
                 QStringLiteral("cannot make the settings folder %1/lumirett: Not a directory; "
                                "staying in %2")
                     .arg(blocked, before));
        QCOMPARE(QDir::currentPath(), before);
    }
};

QTEST_GUILESS_MAIN(SettingsFolderTest)
#include "tst_settings_folder.moc"
