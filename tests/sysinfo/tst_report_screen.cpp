// The report's screen line and the full-screen client area, read from a screen of known device
// pixels at each scale factor. The factor is fixed when the GUI application starts, so each row
// starts this program again, on the platform and with the screen and the factor it names; that run
// prints what it read. On the offscreen platform the device pixels are Qt's window coordinates
// times the scale, as rounded as Qt's are; with --x11 each row runs on an X server of its own
// (Xvfb), where they are the server's own, exact at every scale.
#include "app/placement.h"
#include "platform/desktop/screen.h"
#include "sysinfo/report_lines.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

const char* const kProbe = "LUMIRETT_SCREEN_PROBE";
const char* const kOnX11 = "--x11";

// The run started by a row: the screen line of the report, then the full-screen client area in
// window coordinates (without a caption), then the window coordinates' size in device pixels.
int probe(int argc, char** argv)
{
    const QGuiApplication app(argc, argv);
    const platform::PrimaryScreen screen;
    sysinfo::Readings readings;
    readings.screen = screen.pixels();
    const QSize area = placement::fullScreenClientArea(screen.area().available, 0);
    QTextStream(stdout) << sysinfo::systemLines(readings).at(1) << '\n'
                        << area.width() << ' ' << area.height() << '\n'
                        << QGuiApplication::primaryScreen()->devicePixelRatio() << '\n';
    return 0;
}

// An X server of its own for a row, stopped when the row ends.
class XServer {
public:
    // A screen of `size`; where `primary` is not the whole screen, a monitor there is the primary.
    XServer(QSize size, const QRect& primary)
    {
        m_server.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!m_server.waitForStarted())
            return;
        while (!m_server.canReadLine() && m_server.waitForReadyRead()) {
        }
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return;
        m_display = u':' + QString::fromLatin1(number);
        if (primary != QRect(QPoint(), size))
            m_ready = setMonitor(primary);
        else
            m_ready = true;
    }
    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished();
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ready() const { return m_ready; }
    QString display() const { return m_display; }

private:
    bool setMonitor(const QRect& primary)
    {
        QProcess xrandr;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        xrandr.setProcessEnvironment(environment);
        // The sizes in millimetres do not matter here.
        xrandr.start(QStringLiteral("xrandr"),
                     {QStringLiteral("--setmonitor"), QStringLiteral("*main"),
                      QStringLiteral("%1/300x%2/240+%3+%4")
                          .arg(primary.width())
                          .arg(primary.height())
                          .arg(primary.x())
                          .arg(primary.y()),
                      QStringLiteral("screen")});
        return xrandr.waitForFinished() && xrandr.exitCode() == 0;
    }

    QProcess m_server;
    QString m_display;
    bool m_ready = false;
};

} // namespace

class ReportScreenTest : public QObject {
    Q_OBJECT

public:
    explicit ReportScreenTest(bool onX11) : m_onX11(onX11) {}

private:
    bool m_onX11;
    QTemporaryDir m_dir;

    // An offscreen platform with one screen, of `size` device pixels, its top-left corner at
    // `origin` of the desktop.
    QString platformWith(QSize size, QPoint origin)
    {
        const QJsonArray screens{QJsonObject{{"name", "primary"},
                                             {"x", origin.x()},
                                             {"y", origin.y()},
                                             {"width", size.width()},
                                             {"height", size.height()}}};
        const QString path = m_dir.filePath(QStringLiteral("screens-%1x%2+%3+%4.json")
                                                .arg(size.width())
                                                .arg(size.height())
                                                .arg(origin.x())
                                                .arg(origin.y()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QJsonDocument(QJsonObject{{"screens", screens}}).toJson());
        return QStringLiteral("offscreen:configfile=") + path;
    }

    // What the row's run printed, in lines.
    QStringList run(const QProcessEnvironment& environment)
    {
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(), {});
        if (!run.waitForFinished() || run.exitCode() != 0)
            return {};
        return QString::fromUtf8(run.readAllStandardOutput()).split(u'\n');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (m_onX11
            && (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
                || QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty()))
            QFAIL("Xvfb or xrandr is missing (Debian packages xvfb, x11-xserver-utils)");
    }

    void screenLineAndClientAreaAtEveryScale_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QString>("scale");
        const QSize sxga(1280, 1024);
        for (const char* scale : {"1", "1.25", "1.5", "2", "3"})
            QTest::addRow("1280x1024 at %s", scale) << sxga << QPoint(0, 0) << scale;
        for (const char* scale : {"1.25", "1.5", "3"})
            QTest::addRow("1366x768 at %s", scale) << QSize(1366, 768) << QPoint(0, 0) << scale;
        QTest::newRow("1280x1024 at 1.5, away from the desktop's corner")
            << sxga << QPoint(1920, 200) << QString("1.5");
    }
    void screenLineAndClientAreaAtEveryScale()
    {
        QFETCH(QSize, screen);
        QFETCH(QPoint, origin);
        QFETCH(QString, scale);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kProbe), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        std::unique_ptr<XServer> server;
        if (m_onX11) {
            // The desktop holds the screen where the row puts it.
            const QSize desktop(origin.x() + screen.width() + (origin.x() ? 100 : 0),
                                origin.y() + screen.height());
            server = std::make_unique<XServer>(desktop, QRect(origin, screen));
            QVERIFY(server->ready());
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            environment.insert(QStringLiteral("DISPLAY"), server->display());
        } else {
            const QString platform = platformWith(screen, origin);
            QVERIFY(!platform.isEmpty());
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        }
        const QStringList lines = run(environment);
        QCOMPARE(lines.size(), 4);
        const qreal ratio = lines.at(2).toDouble();
        QCOMPARE(ratio, scale.toDouble());

        // The screen line: the size in device pixels, exactly on X11; elsewhere the window
        // coordinates' size, as Qt rounds it, times the scale.
        const QSize shown = m_onX11 ? screen : (screen / ratio) * ratio;
        QCOMPARE(lines.at(0), QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height()));

        // The client area reaches the screen's right and bottom edges: on X11 never past them, a
        // window ending there ends on the screen's last device pixel or within one window pixel
        // of it; elsewhere as far as Qt's window coordinates of the screen go.
        const QStringList area = lines.at(1).split(u' ');
        QCOMPARE(area.size(), 2);
        const qreal right = origin.x() + (area.at(0).toInt() - origin.x()) * ratio;
        const qreal bottom = origin.y() + (area.at(1).toInt() - origin.y()) * ratio;
        const QPoint edge = origin + QPoint(screen.width(), screen.height());
        const qreal beyond = m_onX11 ? 0 : ratio / 2;
        QVERIFY2(right <= edge.x() + beyond && right > edge.x() - ratio, qPrintable(lines.at(1)));
        QVERIFY2(bottom <= edge.y() + beyond && bottom > edge.y() - ratio, qPrintable(lines.at(1)));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kProbe))
        return probe(argc, argv);
    bool onX11 = false;
    QList<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], kOnX11) == 0)
            onX11 = true;
        else
            arguments.append(argv[i]);
    }
    const QCoreApplication app(argc, argv);
    ReportScreenTest test(onX11);
    return QTest::qExec(&test, int(arguments.size()), arguments.data());
}

#include "tst_report_screen.moc"
