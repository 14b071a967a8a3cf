// One-line text files: the first line as the settings file defines it, reading it from a file,
// and replacing a file by one line.
#include "platform/runtime/textfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs `step` as a user whom permission bits stop. Root passes every permission check, so under
// root (as in CI) the step runs in a child process that has given up root for "nobody".
// Returns 1 when the step succeeded, 0 when it failed, -1 when the user could not be changed.
int asUnprivilegedUser(const std::function<bool()>& step)
{
    if (geteuid() != 0)
        return step() ? 1 : 0;
    constexpr uid_t kNobody = 65534;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(2);
        _exit(step() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 2 ? -1 : WEXITSTATUS(status) == 0 ? 1 : 0;
}

} // namespace

class TextFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void firstLineOf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("CR LF") << QByteArray("255\r\n") << "255";
        QTest::newRow("no line end") << QByteArray("255") << "255";
        QTest::newRow("LF is part of the line") << QByteArray("255\n") << "255\n";
        QTest::newRow("LF inside, CR ends") << QByteArray("12\n34\r\n56") << "12\n34";
        QTest::newRow("later lines ignored") << QByteArray("-16\r\n255\r\n") << "-16";
        QTest::newRow("^Z ends") << QByteArray("255\x1a\r\nrest") << "255";
        QTest::newRow("^Z first") << QByteArray("\x1a"
                                                "255\r\n")
                                  << "";
        QTest::newRow("CR first") << QByteArray("\r\n255") << "";
        QTest::newRow("blanks kept") << QByteArray("  -16 \r\n") << "  -16 ";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("300 characters") << QByteArray(300, '7') << QString(255, u'7');
        QTest::newRow("255 characters then CR") << QByteArray(255, '1') + "\r\n"
                                                << QString(255, u'1');
        QTest::newRow("CP1252 o umlaut")
            << QByteArray("Aufl\xF6sung\r\n") << QString::fromUtf8("Auflösung");
        QTest::newRow("CP1252 euro") << QByteArray("\x80") << QString::fromUtf8("€");
    }
    void firstLineOf()
    {
        QFETCH(QByteArray, bytes);
        QTEST(platform::firstLineOf(bytes), "line");
    }

    void readFirstLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("colour line") << QByteArray("255\r\n") << "255";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("long first line") << QByteArray(1000, '9') + "\r\n" << QString(255, u'9');
        QTest::newRow("two lines") << QByteArray("-16\r\n255\r\n") << "-16";
    }
    void readFirstLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        const QString file = path(QStringLiteral("read.ini"));
        QVERIFY(writeFile(file, bytes));
        const auto read = platform::readFirstLine(file);
        QVERIFY(read.has_value());
        QCOMPARE(*read, line);
    }

    void readFirstLineOfMissingFile()
    {
        QCOMPARE(platform::readFirstLine(path(QStringLiteral("missing.ini"))), std::nullopt);
        QCOMPARE(platform::readFirstLine(m_dir.path()), std::nullopt); // a directory
    }

    void replaceWithLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file, red") << "255" << QByteArray() << QByteArray("255\r\n");
        QTest::newRow("new file, button face") << "-16" << QByteArray() << QByteArray("-16\r\n");
        QTest::newRow("longer file replaced whole")
            << "255" << QByteArray("-2147483648\r\nand a second line\r\n") << QByteArray("255\r\n");
        QTest::newRow("same colour again") << "0" << QByteArray("0\r\n") << QByteArray("0\r\n");
        QTest::newRow("empty file") << "16777215" << QByteArray("") << QByteArray("16777215\r\n");
    }
    void replaceWithLine()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, before);
        const QString file = path(QStringLiteral("colour.ini"));
        QFile::remove(file);
        if (!before.isNull())
            QVERIFY(writeFile(file, before));
        QVERIFY(platform::replaceWithLine(file, line));
        QTEST(contents(file), "after");
        QCOMPARE(platform::readFirstLine(file), std::optional(line));
    }

    void replaceWithLineInMissingDirectory()
    {
        const QString file = path(QStringLiteral("no/such/dir/lumirett.ini"));
        QVERIFY(!platform::replaceWithLine(file, QStringLiteral("255")));
        QVERIFY(!QFile::exists(file));
    }

    // Where the directory takes no temporary file, a writable file is rewritten in place; a
    // file that can't be written either stays as it was.
    void replaceWithLineInLockedDirectory_data()
    {
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("writable file") << true << true << QByteArray("255\r\n");
        QTest::newRow("read-only file") << false << false << QByteArray("-2147483648\r\nold\r\n");
    }
    void replaceWithLineInLockedDirectory()
    {
        QFETCH(bool, fileWritable);
        const QString locked = path(QStringLiteral("locked"));
        const QString file = locked + QStringLiteral("/lumirett.ini");
        QVERIFY(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(writeFile(file, "-2147483648\r\nold\r\n"));
        // The temporary directory itself must be open to the unprivileged user.
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(file).constData(), fileWritable ? 0666 : 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0555) == 0);

        const int result = asUnprivilegedUser(
            [&file] { return platform::replaceWithLine(file, QStringLiteral("255")); });
        ::chmod(QFile::encodeName(locked).constData(), 0755);
        if (result < 0)
            QSKIP("could not run as a user whom permission bits stop");
        QTEST(result == 1, "replaced");
        QTEST(contents(file), "after");
        QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("lumirett.ini")});
        QFile::remove(file);
    }
};

QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
