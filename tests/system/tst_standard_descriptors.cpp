// The standard descriptors the program is started without: each closed one of 0, 1 and 2 is
// /dev/null afterwards, or the root folder where /dev/null can't be opened, an open one stays the
// file it was, and no other descriptor stays open.
#include "platform/system/process.h"

#include <QtTest>

#include <initializer_list>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a descriptor is: 'n' for /dev/null, 'p' for the pipe the test gave, 'r' for the root
// folder, on which a write fails at once, 'c' when closed.
char kindOf(int fd, const struct stat& pipeInfo)
{
    struct stat info;
    struct stat root;
    if (::fstat(fd, &info) != 0)
        return 'c';
    if (S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3))
        return 'n';
    if (::stat("/", &root) == 0 && info.st_dev == root.st_dev && info.st_ino == root.st_ino)
        return ::write(fd, "x", 1) < 0 ? 'r' : 'w';
    if (info.st_dev == pipeInfo.st_dev && info.st_ino == pipeInfo.st_ino)
        return 'p';
    return '?';
}

// The descriptors from 3 on that are open, as a set of bits.
QByteArray openAbove2()
{
    QByteArray open(256, '-');
    for (int fd = 3; fd < open.size(); ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            open[fd] = 'o';
    return open;
}

// Hides /dev/null from this process: an empty memory file system over /dev, in a mount
// namespace of its own.
bool hideDevNull()
{
    return ::unshare(CLONE_NEWNS) == 0
           && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && ::mount("lumirett-test", "/dev", "tmpfs", MS_NOSUID, "size=4k") == 0
           && ::access("/dev/null", F_OK) != 0;
}

// In a child: 0, 1 and 2 on one end of a pipe, those named in `closed` closed, then the set-up;
// the child reports on descriptor 9 the kind of 0, 1 and 2, and "=" when the set-up opened no
// descriptor beyond them. Without /dev/null, a child that can't hide it reports "hidden".
QByteArray runChild(const QString& closed, bool withoutDevNull = false)
{
    int report[2];
    int held[2];
    if (::pipe(report) != 0 || ::pipe(held) != 0)
        return "no pipe";
    // The test may run with a standard descriptor closed itself: the pipes move above them.
    for (int* fd : {&report[0], &report[1], &held[0], &held[1]}) {
        const int moved = ::fcntl(*fd, F_DUPFD, 10);
        ::close(*fd);
        *fd = moved;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(report[1], 9);
        ::close(report[0]);
        ::close(report[1]);
        struct stat pipeInfo;
        ::fstat(held[1], &pipeInfo);
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(held[1], fd);
        ::close(held[0]);
        ::close(held[1]);
        for (int fd = 0; fd <= 2; ++fd)
            if (closed.contains(QChar(u'0' + fd)))
                ::close(fd);
        if (withoutDevNull && !hideDevNull()) {
            const bool written = ::write(9, "none", 4) == 4;
            ::_exit(written ? 0 : 1);
        }
        const QByteArray before = openAbove2();
        platform::openStandardDescriptors();
        char kinds[4] = {kindOf(0, pipeInfo), kindOf(1, pipeInfo), kindOf(2, pipeInfo),
                         openAbove2() == before ? '=' : '+'};
        const bool written = ::write(9, kinds, sizeof kinds) == sizeof kinds;
        ::_exit(written ? 0 : 1);
    }
    ::close(report[1]);
    ::close(held[0]);
    ::close(held[1]);
    char kinds[4] = {};
    const ssize_t got = child > 0 ? ::read(report[0], kinds, sizeof kinds) : -1;
    ::close(report[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return got == sizeof kinds ? QByteArray(kinds, sizeof kinds) : QByteArray("no report");
}

} // namespace

class StandardDescriptorsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void open_data()
    {
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QByteArray>("kinds");
        QTest::addColumn<QByteArray>("kindsWithoutDevNull");
        QTest::newRow("none closed") << "" << QByteArray("ppp=") << QByteArray("ppp=");
        QTest::newRow("0 closed") << "0" << QByteArray("npp=") << QByteArray("rpp=");
        QTest::newRow("1 closed") << "1" << QByteArray("pnp=") << QByteArray("prp=");
        QTest::newRow("2 closed") << "2" << QByteArray("ppn=") << QByteArray("ppr=");
        QTest::newRow("0 and 2 closed") << "02" << QByteArray("npn=") << QByteArray("rpr=");
        QTest::newRow("all closed") << "012" << QByteArray("nnn=") << QByteArray("rrr=");
    }
    void open()
    {
        QFETCH(QString, closed);
        QTEST(runChild(closed), "kinds");
    }

    // Where /dev/null can't be opened, the closed ones still get a descriptor, on which nothing
    // blocks and nothing written goes anywhere.
    void openWithoutDevNull_data() { open_data(); }
    void openWithoutDevNull()
    {
        QFETCH(QString, closed);
        const QByteArray kinds = runChild(closed, true);
        if (kinds == "none")
            QSKIP("hiding /dev/null needs a mount namespace (root)");
        QTEST(kinds, "kindsWithoutDevNull");
    }
};

QTEST_GUILESS_MAIN(StandardDescriptorsTest)
#include "tst_standard_descriptors.moc"
