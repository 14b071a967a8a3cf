// The report's screen line and the full-screen client area, read by the program's own system
// from a screen of known device pixels at each scale factor. The factor is fixed when the GUI
// application starts, so each row starts this program again on the offscreen platform with the
// screen and the factor it names; that run prints what it read.
#include "platform/system/system.h"
#include "sysinfo/report_lines.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

const char* const kProbe = "LUMIRETT_SCREEN_PROBE";

// The run started by a row: the screen line of the report, then the full-screen client area in
// window coordinates, then the window coordinates' size in device pixels.
int probe(int argc, char** argv)
{
    const QGuiApplication app(argc, argv);
    platform::System& system = platform::system();
    sysinfo::Readings readings;
    readings.screen = system.screenSize();
    const QSize area = system.fullScreenClientArea();
    QTextStream(stdout) << sysinfo::systemLines(readings).at(1) << '\n'
                        << area.width() << ' ' << area.height() << '\n'
                        << QGuiApplication::primaryScreen()->devicePixelRatio() << '\n';
    return 0;
}

} // namespace

class ReportScreenTest : public QObject {
    Q_OBJECT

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

private slots:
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
        QVERIFY(m_dir.isValid());
        const QString platform = platformWith(screen, origin);
        QVERIFY(!platform.isEmpty());

        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kProbe), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(run.waitForFinished());
        QCOMPARE(run.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n');
        QCOMPARE(lines.size(), 4);

        // The screen line: the size in device pixels, exactly.
        QCOMPARE(lines.at(0), QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()));

        // The client area reaches the screen's right and bottom edges, never past them: a window
        // ending there ends on the screen's last device pixel, or within one window pixel of it.
        const QStringList area = lines.at(1).split(u' ');
        QCOMPARE(area.size(), 2);
        const qreal ratio = lines.at(2).toDouble();
        QCOMPARE(ratio, scale.toDouble());
        const qreal right = origin.x() + (area.at(0).toInt() - origin.x()) * ratio;
        const qreal bottom = origin.y() + (area.at(1).toInt() - origin.y()) * ratio;
        const QPoint edge = origin + QPoint(screen.width(), screen.height());
        QVERIFY2(right <= edge.x() && right > edge.x() - ratio, qPrintable(lines.at(1)));
        QVERIFY2(bottom <= edge.y() && bottom > edge.y() - ratio, qPrintable(lines.at(1)));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kProbe))
        return probe(argc, argv);
    const QCoreApplication app(argc, argv);
    ReportScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_report_screen.moc"
