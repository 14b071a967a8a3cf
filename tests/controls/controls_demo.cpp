// A window with a running marquee and a shadow label, for looking at the two controls; the
// marquee starts again whenever a run ends.
#include "controls/dslabel.h"
#include "controls/marquee.h"
#include "support/report_lines.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

// The report as the monitor shows it, with this screen's size.
QStringList reportLines()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return testing::reportLines({
        .screen = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
        .palette = QStringLiteral("0"),
        .windowsDirectory = QStringLiteral("/home/anna"),
        .systemDirectory = QStringLiteral("/usr/lib/x86_64-linux-gnu"),
        .processor = QStringLiteral("80486"),
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Lumirett controls"));
    window.resize(340, 85);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, platform::toQColor(platform::clBtnFace));
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    auto* marquee = new TMarquee(&window);
    marquee->setGeometry(12, 12, 153, 61);
    marquee->setBevelOuter(platform::Panel::BevelLowered);
    marquee->setBevelWidth(3);
    marquee->setFontName(QStringLiteral("MS Sans Serif"));
    marquee->setFontHeight(8);
    marquee->setFontColor(platform::clBlue);

    auto* label = new TDSLabel(&window);
    label->setGeometry(185, 22, 145, 40);
    label->setCaption(QStringLiteral("Lumirett"));
    label->setColor(platform::clBtnFace);
    label->setFontName(QStringLiteral("MS Sans Serif"));
    label->setFontHeight(24);
    label->setFontBold(true);
    label->setFontColor(platform::clWhite);
    label->Shadow().SetDirection(tdDownRight);
    label->Shadow().SetOffset(3);
    label->Shadow().SetEnabledColor(platform::clGray);

    // As the report does it: the marquee, shown in a window already on screen, paints once as a
    // plain panel and then gets its lines.
    const auto start = [marquee] {
        marquee->repaint();
        marquee->Items() = reportLines();
        marquee->Activate();
    };
    QObject::connect(marquee, &TMarquee::OnDone, marquee,
                     [marquee, start] { QTimer::singleShot(500, marquee, start); });
    window.show();
    QTimer::singleShot(500, marquee, start);
    return QApplication::exec();
}
