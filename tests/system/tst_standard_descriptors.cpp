// The standard descriptors the program is started without: each closed one of 0, 1 and 2 is
// /dev/null afterwards, an open one stays the file it was, and no other descriptor stays open.
#include "platform/system/process.h"

#include <QtTest>

#include <initializer_list>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a descriptor is: 'n' for /dev/null, 'p' for the pipe the test gave, 'c' when closed.
char kindOf(int fd, const struct stat& pipeInfo)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return 'c';
    if (S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3))
        return 'n';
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

// In a child: 0, 1 and 2 on one end of a pipe, those named in `closed` closed, then the set-up;
// the child reports on descriptor 9 the kind of 0, 1 and 2, and "=" when the set-up opened no
// descriptor beyond them.
QByteArray runChild(const QString& closed)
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
        QTest::newRow("none closed") << "" << QByteArray("ppp=");
        QTest::newRow("0 closed") << "0" << QByteArray("npp=");
        QTest::newRow("1 closed") << "1" << QByteArray("pnp=");
        QTest::newRow("2 closed") << "2" << QByteArray("ppn=");
        QTest::newRow("0 and 2 closed") << "02" << QByteArray("npn=");
        QTest::newRow("all closed") << "012" << QByteArray("nnn=");
    }
    void open()
    {
        QFETCH(QString, closed);
        QTEST(runChild(closed), "kinds");
    }
};

QTEST_GUILESS_MAIN(StandardDescriptorsTest)
#include "tst_standard_descriptors.moc"
