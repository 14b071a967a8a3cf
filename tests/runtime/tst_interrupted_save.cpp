// Saves killed at each of their steps, and the save after them: it leaves the colour file alone
// with its new line, and of the names that look like a save's temporary file it removes only the
// user's own regular files in the folder it writes in that no running save holds.
#include "platform/runtime/textfile.h"
#include "runtime/file_scene.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

Q_DECLARE_METATYPE(testing::Scene)

namespace {

// The names in `folder` of the form a save gives its temporary file beside any ".ini" file.
QStringList temporaryFiles(const QString& folder)
{
    const QRegularExpression pattern(QStringLiteral(R"(^\..+\.ini\.[A-Za-z0-9]{8}$)"));
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(pattern);
}

// Starts the save of `line` in a program of its own under strace, in a process group of their own
// whose processes all end as children of this one, and strace sends the signal `signal` ("KILL",
// "STOP") to the save on entering the system call that `injection` names (strace's "inject=" syntax
// without the signal). No process: -1.
pid_t startSave(const QByteArray& strace, const QByteArray& injection, const char* signal,
                const QByteArray& line)
{
    QByteArray inject = "inject=" + injection + ":signal=" + signal;
    QByteArray program = LUMIRETT_SAVE_LINE;
    QByteArray arguments[] = {strace, "-f", "-qq", "-o", "/dev/null", "-e", inject, program, line};
    char* argv[std::size(arguments) + 1] = {};
    for (size_t i = 0; i < std::size(arguments); ++i)
        argv[i] = arguments[i].data();
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t child = -1;
    const bool started =
        posix_spawn(&child, strace.constData(), nullptr, &attributes, argv, environ) == 0;
    posix_spawnattr_destroy(&attributes);
    return started ? child : -1;
}

// How the save that startSave started ended, once every process of its group has ended: strace
// itself and the save, which was given to this process if strace ended first.
QByteArray endOf(pid_t group)
{
    int status = -1;
    for (int ended = 0; group >= 0;) {
        const pid_t child = waitpid(-group, &ended, 0);
        if (child < 0 && errno != EINTR)
            break;
        if (child == group)
            status = ended;
    }
    if (status == -1)
        return "not started";
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGKILL
                   ? "killed"
                   : "died of signal " + QByteArray::number(WTERMSIG(status));
    return "exited with " + QByteArray::number(WEXITSTATUS(status));
}

// Waits until a temporary file in the current folder holds `size` bytes; the scene's time limit
// ends a wait for a file that never comes.
void waitForTemporaryFile(qint64 size)
{
    for (;;) {
        for (const QString& name : temporaryFiles(QStringLiteral("."))) {
            if (QFileInfo(name).size() == size)
                return;
        }
        usleep(1000);
    }
}

// What a kill left in `folder` that was not among `before`.
QByteArray leftBehind(const QString& folder, const QStringList& before)
{
    QByteArrayList left;
    for (const QString& name : temporaryFiles(folder)) {
        if (!before.contains(name))
            left << "a file of " + QByteArray::number(QFileInfo(folder + u'/' + name).size())
                        + " bytes";
    }
    return left.isEmpty() ? QByteArray("nothing") : left.join(", ");
}

// The old colour file, held open while the step runs so that no file of its saves takes its inode
// number and passes for the old file in the scene's description.
class OldFileKept {
public:
    OldFileKept() : m_fd(open("lumirett.ini", O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    OldFileKept(const OldFileKept&) = delete;
    OldFileKept& operator=(const OldFileKept&) = delete;
    ~OldFileKept()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

private:
    int m_fd;
};

QByteArray saveLine(const QString& line)
{
    return platform::replaceWithLine("lumirett.ini", line) ? "saved" : "not saved";
}

} // namespace

class InterruptedSaveTest : public QObject {
    Q_OBJECT

public:
    explicit InterruptedSaveTest(const QString& strace) : m_strace(QFile::encodeName(strace)) {}

private:
    QByteArray m_strace;

private Q_SLOTS:
    // Each row kills a save of "-16" at one step, as a crash or a power cut would, and then saves
    // "255": the kill leaves the old file whole but may leave the save's temporary file, which the
    // next save removes. Afterwards the scene is described as in the hostile-file tests.
    void saveAfterKill_data()
    {
        QTest::addColumn<testing::Scene>("scene");
        QTest::addColumn<QByteArray>("injection");
        QTest::addColumn<QString>("saveFolder"); // where the save writes, from the step's folder
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QStringList>("after");

        const QString folder = QStringLiteral("a dir 0755 me");
        const QString old = QStringLiteral(R"(a/lumirett.ini file 0644 me "0\r\n")");
        const QString saved = QStringLiteral(R"(a/lumirett.ini file 0644 me "255\r\n" (new))");
        const testing::Scene oldFile{.entries = {folder, old}};
        const QString here = QStringLiteral(".");

        QTest::newRow("temporary file's lock")
            << oldFile << QByteArray("flock") << here
            << QByteArray("killed, left a file of 0 bytes; saved") << QStringList{folder, saved};
        QTest::newRow("temporary file's mode")
            << oldFile << QByteArray("fchmod") << here
            << QByteArray("killed, left a file of 0 bytes; saved") << QStringList{folder, saved};
        QTest::newRow("temporary file's write")
            << oldFile << QByteArray("pwrite64") << here
            << QByteArray("killed, left a file of 0 bytes; saved") << QStringList{folder, saved};
        QTest::newRow("temporary file's sync")
            << oldFile << QByteArray("fsync") << here
            << QByteArray("killed, left a file of 5 bytes; saved") << QStringList{folder, saved};
        // renameat2 where the processor's system calls have no renameat.
        QTest::newRow("rename") << oldFile << QByteArray("?renameat,?renameat2") << here
                                << QByteArray("killed, left a file of 5 bytes; saved")
                                << QStringList{folder, saved};
        QTest::newRow("folder's sync after the rename")
            << oldFile << QByteArray("fsync:when=2") << here
            << QByteArray("killed, left nothing; saved") << QStringList{folder, saved};
        QTest::newRow("no file yet, temporary file's write")
            << testing::Scene{.entries = {folder}} << QByteArray("pwrite64") << here
            << QByteArray("killed, left a file of 0 bytes; saved") << QStringList{folder, saved};
        QTest::newRow("through a followed link, rename")
            << testing::Scene{.entries = {folder, "a/lumirett.ini link me ../b/farbe.ini",
                                          "b dir 0750 me", R"(b/farbe.ini file 0640 me "0\r\n")"}}
            << QByteArray("?renameat,?renameat2") << QStringLiteral("../b")
            << QByteArray("killed, left a file of 5 bytes; saved")
            << QStringList{folder, "a/lumirett.ini link me ../b/farbe.ini", "b dir 0750 me",
                           R"(b/farbe.ini file 0640 me "255\r\n" (new))"};
    }
    void saveAfterKill()
    {
        QFETCH(testing::Scene, scene);
        QFETCH(QByteArray, injection);
        QFETCH(QString, saveFolder);
        QFETCH(QStringList, after);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const testing::SceneRun run = testing::runScene(root.path(), scene, [&] {
            const OldFileKept old;
            const QStringList before = temporaryFiles(saveFolder);
            const QByteArray killed = endOf(startSave(m_strace, injection, "KILL", "-16"));
            const QByteArray left = leftBehind(saveFolder, before);
            const QByteArray saved = saveLine(QStringLiteral("255"));
            return killed + ", left " + left + "; " + saved;
        });
        if (run.status == testing::SceneRun::Status::Skipped)
            QSKIP(qPrintable(run.why));
        QVERIFY2(run.status == testing::SceneRun::Status::Done, qPrintable(run.why));
        QTEST(run.result, "result");
        QCOMPARE(run.after, testing::sortedEntries(after));
    }

    // A save of "-16" stopped at its temporary file's sync, as a slow disk holds it, and a save of
    // "255" meanwhile: the running save's file stays. Once the stopped save is killed, the next
    // save removes it.
    void saveBesideRunningSave()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const testing::Scene scene{
            .entries = {"a dir 0755 me", R"(a/lumirett.ini file 0644 me "0\r\n")"}};
        const testing::SceneRun run = testing::runScene(root.path(), scene, [this] {
            const OldFileKept old;
            const pid_t running = startSave(m_strace, "fsync", "STOP", "-16");
            if (running < 0)
                return QByteArray("not started");
            waitForTemporaryFile(5);
            const QByteArray beside = saveLine(QStringLiteral("255"));
            const QByteArray left = leftBehind(QStringLiteral("."), {});
            kill(-running, SIGKILL);
            const QByteArray ended = endOf(running);
            return beside + " beside it, left " + left + "; " + ended + "; "
                   + saveLine(QStringLiteral("255"));
        });
        if (run.status == testing::SceneRun::Status::Skipped)
            QSKIP(qPrintable(run.why));
        QVERIFY2(run.status == testing::SceneRun::Status::Done, qPrintable(run.why));
        QCOMPARE(run.result, QByteArray("saved beside it, left a file of 5 bytes; killed; saved"));
        QCOMPARE(run.after,
                 testing::sortedEntries(
                     {"a dir 0755 me", R"(a/lumirett.ini file 0644 me "255\r\n" (new))"}));
    }

    // Each row saves "255" beside names of the temporary files' pattern and other names like
    // them; `held` names one that the step keeps locked, as a running save does.
    void saveBesideLookalikes_data()
    {
        QTest::addColumn<testing::Scene>("scene");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QStringList>("after");

        const QString folder = QStringLiteral("a dir 0755 me");
        const QString old = QStringLiteral(R"(a/lumirett.ini file 0644 me "0\r\n")");
        const QString saved = QStringLiteral(R"(a/lumirett.ini file 0644 me "255\r\n" (new))");
        const QString leftover =
            QStringLiteral(R"(a/.lumirett.ini.AbCd1234 file 0600 me "-16\r\n")");
        const auto scene = [](QStringList entries) { return testing::Scene{.entries = entries}; };
        // A row whose scene holds the old file, a leftover of it and `removed`, all of which the
        // save removes, and `staying`, which stays as it is.
        const auto addRow = [&](const char* name, const QStringList& removed,
                                const QStringList& staying, const QString& held = QString()) {
            QTest::newRow(name) << scene(QStringList{folder, old, leftover} + removed + staying)
                                << held << QByteArray("saved")
                                << QStringList{folder, saved} + staying;
        };

        addRow("own leftovers, empty or not, of any mode",
               {R"(a/.lumirett.ini.00000000 file 0644 me "")",
                R"(a/.lumirett.ini.zzzzZZZZ file 0400 me "255\r\n")"},
               {});
        addRow("another user's file of the pattern", {},
               {R"(a/.lumirett.ini.Fremd123 file 0600 other "geheim")"});
        addRow("links of the pattern, to a leftover and to a file elsewhere", {},
               {"a/.lumirett.ini.Verweis1 link me .lumirett.ini.AbCd1234",
                "a/.lumirett.ini.Verweis2 link me ../b/wichtig.ini", "b dir 0755 me",
                R"(b/wichtig.ini file 0600 me "wichtig")"});
        addRow("a folder, a FIFO and a socket of the pattern", {},
               {"a/.lumirett.ini.Ordner01 dir 0755 me", "a/.lumirett.ini.Rohr0001 fifo 0644 me",
                "a/.lumirett.ini.Sockel01 sock 0755 me"});
        addRow("names that only resemble the pattern", {},
               {R"(a/.lumirett.ini.AbCd123 file 0600 me "7")",
                R"(a/.lumirett.ini.AbCd12345 file 0600 me "9")",
                R"(a/.lumirett.ini.AbCd-123 file 0600 me "-")",
                R"(a/.lumirett.ini.AbCd_123 file 0600 me "_")",
                R"(a/lumirett.ini.AbCd1234 file 0600 me "no dot")",
                R"(a/..lumirett.ini.AbCd1234 file 0600 me "two dots")",
                R"(a/.lumirett.ini_AbCd1234 file 0600 me "underscore")",
                R"(a/.Lumirett.ini.AbCd1234 file 0600 me "capital")",
                R"(a/.lumirett.ini.ini.AbCd1234 file 0600 me "longer name")",
                R"(a/.farbe.ini.AbCd1234 file 0600 me "farbe")"});
        addRow("a temporary file that a running save holds", {},
               {R"(a/.lumirett.ini.Laeuft12 file 0600 me "")"},
               QStringLiteral(".lumirett.ini.Laeuft12"));

        addRow("a file of the pattern with a second name", {},
               {R"(a/.lumirett.ini.Zweit123 file 0600 me "")",
                "a/anders.ini hard a/.lumirett.ini.Zweit123"});
        // Where another user may rename names, the name removed could be theirs by the time of
        // the removal: nothing is removed there, the save itself goes on.
        for (const char* mode : {"0777", "0775", "2770"}) {
            const QString open = QStringLiteral("a dir %1 me").arg(QLatin1String(mode));
            QTest::newRow(qPrintable(QStringLiteral("folder %1: the leftover stays").arg(mode)))
                << scene({open, old, leftover}) << QString() << QByteArray("saved")
                << QStringList{open, saved, leftover};
        }
        QTest::newRow("another user's folder that the user may write: the leftover stays")
            << scene({"a dir 0777 other", old, leftover}) << QString() << QByteArray("saved")
            << QStringList{"a dir 0777 other", saved, leftover};
        QTest::newRow("sticky folder for all: the user's leftover goes, another's stays")
            << scene({"a dir 1777 me", old, leftover,
                      R"(a/.lumirett.ini.Fremd123 file 0600 other "geheim")"})
            << QString() << QByteArray("saved")
            << QStringList{"a dir 1777 me", saved,
                           R"(a/.lumirett.ini.Fremd123 file 0600 other "geheim")"};
        QTest::newRow("through a followed link: only the target's folder")
            << scene({folder, "a/lumirett.ini link me ../b/farbe.ini", leftover,
                      R"(a/.farbe.ini.AbCd1234 file 0600 me "")", "b dir 0755 me",
                      R"(b/farbe.ini file 0644 me "0\r\n")",
                      R"(b/.farbe.ini.AbCd1234 file 0600 me "-16\r\n")",
                      R"(b/.farbe.ini.00000000 file 0600 me "")",
                      R"(b/.lumirett.ini.AbCd1234 file 0600 me "")"})
            << QString() << QByteArray("saved")
            << QStringList{folder,
                           "a/lumirett.ini link me ../b/farbe.ini",
                           leftover,
                           R"(a/.farbe.ini.AbCd1234 file 0600 me "")",
                           "b dir 0755 me",
                           R"(b/farbe.ini file 0644 me "255\r\n" (new))",
                           R"(b/.lumirett.ini.AbCd1234 file 0600 me "")"};
        QTest::newRow("read-only folder: the leftover stays, the file is rewritten in place")
            << testing::Scene{.entries = {"a dir 0555 me", R"(a/lumirett.ini file 0666 me "0\r\n")",
                                          leftover},
                              .unprivileged = true}
            << QString() << QByteArray("saved")
            << QStringList{"a dir 0555 me", R"(a/lumirett.ini file 0666 me "255\r\n")", leftover};
        QTest::newRow("another user's link: nothing written, nothing removed") << testing::Scene{
            .entries = {"s dir 1777 me", "s/lumirett.ini link other ../v/farbe.ini",
                        R"(s/.lumirett.ini.AbCd1234 file 0600 me "")", "v dir 0755 other",
                        R"(v/farbe.ini file 0644 other "0\r\n")",
                        R"(v/.farbe.ini.AbCd1234 file 0600 me "")"},
            .folder =
                QStringLiteral("s")} << QString() << QByteArray("not saved") << QStringList();
        QTest::newRow("full file system: the leftover's room takes the new file")
            << testing::Scene{.entries = {folder, old, leftover, "a/fill file 0644 me ..."},
                              .smallFileSystem = QStringLiteral("a")}
            << QString() << QByteArray("saved")
            << QStringList{folder, saved, R"(a/fill file 0644 me "")"};
    }
    void saveBesideLookalikes()
    {
        QFETCH(testing::Scene, scene);
        QFETCH(QString, held);
        QFETCH(QStringList, after);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const testing::SceneRun run = testing::runScene(root.path(), scene, [&held] {
            const int fd = held.isEmpty() ? -1
                                          : open(QFile::encodeName(held).constData(),
                                                 O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            if (!held.isEmpty() && (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0))
                return QByteArray("not held");
            const QByteArray result = saveLine(QStringLiteral("255"));
            if (fd >= 0)
                close(fd);
            return result;
        });
        if (run.status == testing::SceneRun::Status::Skipped)
            QSKIP(qPrintable(run.why));
        QVERIFY2(run.status == testing::SceneRun::Status::Done, qPrintable(run.why));
        QTEST(run.result, "result");
        QCOMPARE(run.after, testing::sortedEntries(after.isEmpty() ? scene.entries : after));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) {
        std::fputs("tst_interrupted_save: strace is missing (Debian package strace)\n", stderr);
        return 77;
    }
    InterruptedSaveTest test(strace);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_interrupted_save.moc"
