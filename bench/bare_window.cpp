// The yardstick for the footprint: a bare Qt window that reads the free memory every two seconds
// and shows it in a label. The monitor should cost no more than this.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label;
    label.setWindowTitle(QStringLiteral("Lumirett 1.0"));
    label.setFixedSize(162, 94);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, [&label] {
        QFile meminfo(QStringLiteral("/proc/meminfo"));
        if (!meminfo.open(QIODevice::ReadOnly))
            return;
        // The third line, MemAvailable, changes from one reading to the next.
        meminfo.readLine(64);
        meminfo.readLine(64);
        label.setText(QString::fromLatin1(meminfo.readLine(64)).trimmed());
    });
    timer.start(2000);
    label.show();
    return app.exec();
}
