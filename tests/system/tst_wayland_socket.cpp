// Where a Wayland client looks for its compositor, and whether one listens there: a socket that
// accepts, one that is bound but does not listen, a missing one and a path too long for a socket.
#include "platform/system/common/wayland_socket.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A Unix socket bound at `path`, listening or not, closed when it goes.
class BoundSocket {
public:
    // Runs socket, bind and, if asked, listen, stopping at the first that fails. A constructor has
    // no result to return, so the outcome is kept for ready().
    BoundSocket(const QByteArray& path, bool listening)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        // Zeroed first, so the path copied in without its terminator still ends in a zero byte.
        // The path must therefore be shorter than sun_path.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        m_ready = m_fd >= 0
                  && ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                  && (!listening || ::listen(m_fd, 1) == 0);
    }
    // Closing does not remove the socket's file; in compositorListens the temporary folder does
    // that, as it is declared before the sockets and so destroyed after them.
    ~BoundSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Two objects with the same descriptor would both close it, the second perhaps hitting a
    // descriptor reused in the meantime.
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool ready() const { return m_ready; }

private:
    // Negative when no socket could be made; the destructor then has nothing to close.
    int m_fd;
    bool m_ready = false;
};

} // namespace

class WaylandSocketTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void socketPath_data()
    {
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("runtimeDirectory");
        QTest::addColumn<QByteArray>("path"); // null: none
        QTest::newRow("the default name") << QByteArray() << QByteArray("/run/user/1000")
                                          << QByteArray("/run/user/1000/wayland-0");
        // A variable that is set but empty counts like one that is not set: both lead to
        // wayland-0.
        QTest::newRow("an empty name") << QByteArray("") << QByteArray("/run/user/1000")
                                       << QByteArray("/run/user/1000/wayland-0");
        QTest::newRow("a name") << QByteArray("wayland-e2e") << QByteArray("/tmp/r")
                                << QByteArray("/tmp/r/wayland-e2e");
        QTest::newRow("an absolute path")
            << QByteArray("/sockets/w") << QByteArray("/tmp/r") << QByteArray("/sockets/w");
        // An absolute name is taken as it stands, so the runtime folder is neither prefixed nor
        // required.
        QTest::newRow("an absolute path without runtime folder")
            << QByteArray("/sockets/w") << QByteArray() << QByteArray("/sockets/w");
        // A relative name has nothing to be resolved against here, so no path results, not even
        // the bare name.
        QTest::newRow("a name without runtime folder")
            << QByteArray("wayland-0") << QByteArray() << QByteArray();
    }
    void socketPath()
    {
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, runtimeDirectory);
        QFETCH(QByteArray, path);
        const auto found = platform::wayland::socketPath(waylandDisplay, runtimeDirectory);
        QCOMPARE(found.value_or(QByteArray()), path);
        // QByteArray compares null and empty as equal, so the line above would accept an empty
        // path in place of none; this check tells them apart.
        QCOMPARE(found.has_value(), !path.isNull());
    }

    void compositorListens()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray listening = QFile::encodeName(dir.filePath(QStringLiteral("listening")));
        const QByteArray deaf = QFile::encodeName(dir.filePath(QStringLiteral("deaf")));
        const BoundSocket compositor(listening, true);
        // Leaves a socket file that nobody accepts on, so the mere existence of the file cannot
        // pass for a listening compositor.
        const BoundSocket stale(deaf, false);
        // Without this, a failed bind would let the check on the deaf socket pass for the wrong
        // reason.
        QVERIFY(compositor.ready() && stale.ready());
        QVERIFY(platform::wayland::compositorListens(listening));
        QVERIFY(!platform::wayland::compositorListens(deaf));
        QVERIFY(!platform::wayland::compositorListens(
            QFile::encodeName(dir.filePath(QStringLiteral("missing")))));
        // 201 bytes, more than the 108 that sun_path holds on Linux: the answer must be no,
        // without a cut or overrun path being tried.
        QVERIFY(!platform::wayland::compositorListens(QByteArray("/") + QByteArray(200, 'x')));
        QVERIFY(!platform::wayland::compositorListens(QByteArray()));
    }
};

QTEST_GUILESS_MAIN(WaylandSocketTest)
#include "tst_wayland_socket.moc"
