// The settings folder of --use-settings-folder: where XDG_CONFIG_HOME and HOME put it, and what
// the program enters or says when it stays where it was started.
#include "app/settings_folder.h"
#include "support/current_directory.h"
#include "support/environment.h"

#include <QFile>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Checks the choice of the folder apart from the making of it: settingsFolderFor gets its three
// sources as plain arguments, while enterSettingsFolder runs against the real environment, umask
// and disk. An empty answer from the latter means that the folder was entered; otherwise the
// answer is the line to show. The tests that touch the disk share one temporary folder, so each
// case uses a name of its own there. The current directory and the umask belong to the whole
// process, so a case that changes them also puts them back.
class SettingsFolderTest : public QObject {
    Q_OBJECT

    testing::TemporaryCurrentDirectory m_dir;

private Q_SLOTS:
    // A failure here makes Qt Test skip the other tests, which would otherwise make folders under
    // an unusable path.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void folderFor_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QByteArray>("home");
        QTest::addColumn<QByteArray>("passwordHome");
        QTest::addColumn<QByteArray>("folder");
        // A null array stands for an unset variable; QByteArray("") below is set but empty, and
        // both must lead to the same fallback.
        const QByteArray none;
        QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/x/conf") << QByteArray("/home/u")
                                         << QByteArray() << QByteArray("/x/conf/lumirett");
        // The password home differs from HOME here to show that it is not consulted while HOME is
        // absolute.
        QTest::newRow("XDG_CONFIG_HOME unset")
            << none << QByteArray("/home/u") << QByteArray("/etc/home")
            << QByteArray("/home/u/.config/lumirett");
        QTest::newRow("XDG_CONFIG_HOME empty")
            << QByteArray("") << QByteArray("/home/u") << QByteArray()
            << QByteArray("/home/u/.config/lumirett");
        // Only an absolute path counts: "conf" is passed over, not resolved against the current
        // directory.
        QTest::newRow("XDG_CONFIG_HOME relative")
            << QByteArray("conf") << QByteArray("/home/u") << QByteArray()
            << QByteArray("/home/u/.config/lumirett");
        QTest::newRow("HOME unset")
            << none << none << QByteArray("/etc/home") << QByteArray("/etc/home/.config/lumirett");
        QTest::newRow("HOME relative") << none << QByteArray("u") << QByteArray("/etc/home")
                                       << QByteArray("/etc/home/.config/lumirett");
        // With no absolute path in any source the result is empty, not "/.config/lumirett".
        QTest::newRow("no home at all") << none << none << QByteArray() << QByteArray();
        QTest::newRow("no home, but XDG_CONFIG_HOME")
            << QByteArray("/x") << none << QByteArray() << QByteArray("/x/lumirett");
        // Bytes that are no UTF-8 stay the bytes they are, in every source of the folder.
        QTest::newRow("XDG_CONFIG_HOME not UTF-8")
            << QByteArray("/x/K\xF6ln") << QByteArray("/home/u") << QByteArray()
            << QByteArray("/x/K\xF6ln/lumirett");
        QTest::newRow("HOME not UTF-8") << none << QByteArray("/home/J\xFCrgen") << QByteArray()
                                        << QByteArray("/home/J\xFCrgen/.config/lumirett");
        QTest::newRow("password home not UTF-8") << none << none << QByteArray("/home/\xE9t\xE9")
                                                 << QByteArray("/home/\xE9t\xE9/.config/lumirett");
    }
    void folderFor()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, home);
        QFETCH(QByteArray, passwordHome);
        QTEST(settingsFolderFor(configHome, home, passwordHome), "folder");
    }

    // The folder entered, made where it is missing with mode 0700 whatever the umask (its
    // parents alike), and with the very bytes XDG_CONFIG_HOME holds.
    void entered_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 022") << QByteArray("entered/config") << 022;
        QTest::newRow("umask 077") << QByteArray("private/config") << 077;
        // A plain mkdir with mode 0700 under this umask gives mode 0000, in which an ordinary user
        // could not make the next level.
        QTest::newRow("umask 0700: no bits for the user") << QByteArray("closed/config") << 0700;
        QTest::newRow("umask 0777") << QByteArray("none/config") << 0777;
        // Here mkdir alone would leave 0500: the folder can be entered, but nothing can be made in
        // it.
        QTest::newRow("umask 0200: no write for the user") << QByteArray("readonly/config") << 0200;
        QTest::newRow("not UTF-8") << QByteArray("K\xF6ln/conf\xFF") << 022;
    }
    void entered()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, umask);
        const QByteArray base = QFile::encodeName(m_dir.path()) + '/';
        const testing::ScopedVariable configHome("XDG_CONFIG_HOME", base + config);
        const QString before = QDir::currentPath();
        // The umask is changed around this one call and restored before any check, since a failing
        // check returns from the function at once.
        const mode_t oldMask = ::umask(mode_t(umask));
        const QString staying = enterSettingsFolder();
        ::umask(oldMask);
        // The path is read as raw bytes, because a QString from QDir::currentPath() need not keep
        // bytes such as \xFF.
        char now[4096] = {};
        QVERIFY(::getcwd(now, sizeof now));
        QDir::setCurrent(before);
        QCOMPARE(staying, QString());
        QCOMPARE(QByteArray(now), base + config + "/lumirett");
        // For "entered/config" these are entered, entered/config and entered/config/lumirett;
        // cutting at the first slash covers every new level only while a row has exactly two
        // parts.
        for (const QByteArray& made : {base + config.left(config.indexOf('/')), base + config,
                                       base + config + "/lumirett"}) {
            struct stat info;
            QVERIFY(::lstat(made.constData(), &info) == 0);
            // The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so
            // an extra one of those fails too.
            QCOMPARE(info.st_mode & 07777, mode_t(0700));
        }
    }

    void stays()
    {
        // A regular file where a parent folder should be makes mkdir fail with ENOTDIR, whatever
        // rights the user has.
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

    // A folder named with a line feed, an escape sequence and bytes that are no UTF-8: the line
    // that says why the program stays shows them escaped, on one line.
    void staysOnOneLine()
    {
        const QByteArray name = "blocked\n\x1b[2Jnext\xFF";
        const QByteArray blocked = QFile::encodeName(m_dir.path()) + '/' + name;
        // Opened through the system call, so that the name reaches the disk byte for byte without
        // passing through a QString.
        const int fd = ::open(blocked.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        const testing::ScopedVariable configHome("XDG_CONFIG_HOME", blocked);
        const QString line = enterSettingsFolder();
        // The doubled backslashes expect visible text: the line feed becomes the four characters
        // \x0a, while the printable "[2Jnext" stays as it is.
        QCOMPARE(line,
                 QStringLiteral("cannot make the settings folder %1/blocked\\x0a\\x1b[2Jnext\\xff"
                                "/lumirett: Not a directory; staying in %2")
                     .arg(m_dir.path(), QDir::currentPath()));
    }
};

// No test needs a window, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(SettingsFolderTest)
#include "tst_settings_folder.moc"
