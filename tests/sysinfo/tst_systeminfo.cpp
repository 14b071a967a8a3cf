// The system-information command: the marquee shown and painted before its lines are built, the
// ten lines of a fake system, a command during a pass, the next pass, and a failed fill.
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "platform/widgets/canvas.h"
#include "support/current_directory.h"
#include "support/report_lines.h"

#include <QScreen>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QtTest>

#include <new>

namespace {

// Counts the times a widget is hidden.
class HideCounter : public QObject {
public:
    explicit HideCounter(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

int lineHeightOf(const QFont& font)
{
    platform::Canvas canvas;
    canvas.setFont(font);
    const platform::TextMetrics metrics = canvas.textMetrics();
    return metrics.height + metrics.internalLeading;
}

// Timer events of a whole upward pass: ScrollPos runs 0, 2, ... while it is at most
// End = lines * lineHeight + height - 2, and the event after the last move ends the pass.
int ticksOfPass(int lines, int lineHeight, int height)
{
    const int end = lines * lineHeight + height - 2;
    return end / 2 + 2;
}

// What the window shows on the screen now, painted as the window system asked for.
QImage onScreen(TForm1& form)
{
    QCoreApplication::sendPostedEvents();
    return form.screen()->grabWindow(form.winId()).toImage();
}

// A pixel of blue text, drawn smoothly onto the button face.
bool isTextBlue(const QColor& c)
{
    return c.blue() > 200 && c.red() < 120 && c.green() < 120;
}

const QColor kLabelRed(255, 0, 0);
// A point of the red label block beside the text, under the marquee's view.
const QPoint kInLabel1(94, 40);

} // namespace

class SystemInfoTest : public QObject {
    Q_OBJECT

private:
    testing::TemporaryCurrentDirectory m_dir;

    static void showAndWait(TForm1& form)
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    // Ticks the running pass to its end; returns the number of timer events it took.
    static int tickToEnd(TMarquee& marquee)
    {
        int ticks = 0;
        while (marquee.Active() && ticks < 100000) {
            marquee.TimerTick(nullptr);
            ++ticks;
        }
        return ticks;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    void marqueeAsLaidOut()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        TMarquee* marquee = form.Marquee1;
        QVERIFY(marquee);
        QCOMPARE(marquee->geometry(), QRect(4, 28, 153, 61));
        QVERIFY(marquee->isHidden());
        QCOMPARE(marquee->bevelOuter(), platform::Panel::BevelLowered);
        QCOMPARE(marquee->bevelInner(), platform::Panel::BevelNone);
        QCOMPARE(marquee->bevelWidth(), 3);
        QCOMPARE(marquee->fontName(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(marquee->fontHeight(), 8);
        QCOMPARE(marquee->fontColor(), 0xFF0000); // blue, red in the low byte
        QCOMPARE(marquee->color(), platform::clBtnFace);
        QVERIFY(!marquee->ScrollDown());
        QCOMPARE(marquee->Justify(), tjCenter);
        QVERIFY(marquee->caption().isEmpty());
        QVERIFY(marquee->Items().isEmpty());
        // Created after Panel6, so it lies above the faces, the labels and the panels.
        const QObjectList children = form.children();
        QVERIFY(children.indexOf(marquee) > children.indexOf(form.Panel6));
        for (QWidget* below :
             {static_cast<QWidget*>(form.rotImage), static_cast<QWidget*>(form.gruenImage),
              static_cast<QWidget*>(form.lumirettLabel)})
            QVERIFY(children.indexOf(marquee) > children.indexOf(below));
    }

    void reportOfAFakeSystem()
    {
        fakes::ScopedFakeSystem fake;
        fake->screen = QSize(1024, 768);
        fake->palette = 0;
        const QString longest = u'/' + QString(253, u'w');
        fake->windowsDir = longest;
        fake->systemDir = longest + QStringLiteral("/cut");
        fake->cpu.flagsRegister = false;
        fake->cpu.machine = QStringLiteral("a machine name of far more than forty characters");
        TForm1 form;
        showAndWait(form);
        form.System1->trigger();

        const QStringList expected = testing::reportLines({
            .screen = QStringLiteral("1024x768"),
            .palette = QStringLiteral("0"),
            .windowsDirectory = longest,
            .systemDirectory = longest,
            .processor = QStringLiteral("a machine name of far more than forty ch"),
        });
        QCOMPARE(form.Marquee1->Items(), expected);
        QVERIFY(form.Marquee1->isVisible());
        QVERIFY(form.Marquee1->Active());
    }

    void failedDirectoryGivesABlankLine()
    {
        fakes::ScopedFakeSystem fake;
        fake->windowsDir.clear();
        fake->cpu.leaf1Eax = 0x0500;
        TForm1 form;
        showAndWait(form);
        form.System1->trigger();
        const QStringList& items = form.Marquee1->Items();
        QCOMPARE(items.size(), 10);
        QCOMPARE(items.at(5), QString());
        QCOMPARE(items.at(7), fake->systemDir);
        QCOMPARE(items.at(9), QStringLiteral("Pentium"));
        // The blank line scrolls like any other: the pass starts and its picture has every line.
        QVERIFY(form.Marquee1->Active());
        QCOMPARE(form.Marquee1->BitmapRect().bottom,
                 10 * form.Marquee1->LineHeight() + 2 * form.Marquee1->height());
    }

    void stepsInOrder()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        showAndWait(form);
        TMarquee& marquee = *form.Marquee1;
        marquee.Items() = QStringList{QStringLiteral("old")};
        const QFont ownFont = marquee.font();
        QVERIFY(lineHeightOf(ownFont) != lineHeightOf(platform::Canvas::defaultFont()));
        // Hidden since start-up, the marquee has never painted: its canvas has the default font.
        QCOMPARE(marquee.canvas().font(), platform::Canvas::defaultFont());

        QStringList seen;
        fake->onReportRead = [&](const QString& reading) {
            QVERIFY(marquee.isVisible());
            QVERIFY(!marquee.Active());
            seen << reading + u':' + QString::number(marquee.Items().size())
                        + (marquee.canvas().font() == ownFont ? u'p' : u'-')
                        + QString::number(fake->cpu.flagProbes);
        };
        form.System1->trigger();
        // Shown and painted before the directories; the list emptied after them and before the
        // screen size; the processor examined last.
        QCOMPARE(seen, QStringList({"windowsDirectory:1p0", "systemDirectory:1p0", "screenSize:0p0",
                                    "paletteSize:0p0"}));
        QCOMPARE(fake->cpu.flagProbes, 3);
        QVERIFY(marquee.Active());
        // The line height comes from the marquee's own font, as its first painting set it.
        QCOMPARE(int(marquee.LineHeight()), lineHeightOf(ownFont));
    }

    // The command paints the window it belongs to, also while a later window is Form1.
    void paintsItsOwnWindow()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        showAndWait(form);
        TForm1 later;
        showAndWait(later);
        QCOMPARE(Form1, &later);
        TMarquee& marquee = *form.Marquee1;
        const QFont ownFont = marquee.font();
        bool paintedFirst = false;
        fake->onReportRead = [&](const QString& reading) {
            if (reading == QStringLiteral("windowsDirectory"))
                paintedFirst = marquee.canvas().font() == ownFont;
        };
        form.System1->trigger();
        QVERIFY(paintedFirst);
        QCOMPARE(int(marquee.LineHeight()), lineHeightOf(ownFont));
        QVERIFY(later.Marquee1->isHidden());
    }

    void marqueeCoversTheFaceWhileItScrolls()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        showAndWait(form);
        const QImage before = onScreen(form);
        QCOMPARE(before.pixelColor(kInLabel1), kLabelRed);

        form.System1->trigger();
        // Painted at once, before any event: the plain panel with its lowered bevel.
        QImage shown = form.screen()->grabWindow(form.winId()).toImage();
        const QPalette& palette = form.Marquee1->palette();
        const QColor face = platform::toQColor(platform::clBtnFace);
        QCOMPARE(shown.pixel(4, 28), palette.color(QPalette::Dark).rgb());
        QCOMPARE(shown.pixel(4 + 152, 28 + 60), palette.color(QPalette::Light).rgb());
        QCOMPARE(shown.pixelColor(kInLabel1), face);

        // Midway the blue lines pass through, inside the bevel.
        TMarquee& marquee = *form.Marquee1;
        for (int tick = 0; tick < 40; ++tick)
            marquee.TimerTick(nullptr);
        shown = onScreen(form);
        QCOMPARE(shown.pixel(4, 28), palette.color(QPalette::Dark).rgb());
        bool blue = false;
        for (int y = 31; y < 28 + 55 && !blue; ++y)
            for (int x = 7; x < 4 + 147 && !blue; ++x)
                blue = isTextBlue(shown.pixelColor(x, y));
        QVERIFY(blue);
        QVERIFY(shown.pixelColor(kInLabel1) != kLabelRed);

        tickToEnd(marquee);
        QVERIFY(marquee.isHidden());
        QCOMPARE(onScreen(form).pixelColor(kInLabel1), kLabelRed);
    }

    void commandDuringAPass()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        showAndWait(form);
        TMarquee& marquee = *form.Marquee1;
        const HideCounter hides(&marquee);
        QSignalSpy done(&marquee, &TMarquee::OnDone);

        form.System1->trigger();
        const QImage picture = marquee.TextBitmap()->image();
        for (int tick = 0; tick < 20; ++tick)
            marquee.TimerTick(nullptr);
        QCOMPARE(marquee.ScrollPos(), 40);

        fake->screen = QSize(800, 600);
        fake->windowsDir = QStringLiteral("/home/bernd");
        fake->cpu.leaf1Eax = 0x0F00;
        form.System1->trigger();
        // The lines are rebuilt for the next pass; the pass under way goes on with its picture.
        QCOMPARE(marquee.Items().at(1), QStringLiteral("800x600"));
        QCOMPARE(marquee.Items().at(5), QStringLiteral("/home/bernd"));
        QCOMPARE(marquee.Items().at(9), QStringLiteral("P14"));
        QCOMPARE(fake->cpu.flagProbes, 6);
        QVERIFY(marquee.Active());
        QCOMPARE(marquee.ScrollPos(), 40);
        QCOMPARE(marquee.TextBitmap()->image(), picture);
        QVERIFY(marquee.isVisible());

        const int rest = tickToEnd(marquee);
        QCOMPARE(20 + rest, ticksOfPass(10, marquee.LineHeight(), marquee.height()));
        QCOMPARE(done.count(), 1);
        QCOMPARE(hides.count, 1);
        QVERIFY(marquee.isHidden());
        QVERIFY(!marquee.ScrollTimer()->isActive());
    }

    void commandAfterThePassStartsANewOne()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        showAndWait(form);
        TMarquee& marquee = *form.Marquee1;
        QSignalSpy done(&marquee, &TMarquee::OnDone);

        form.System1->trigger();
        QCOMPARE(tickToEnd(marquee), ticksOfPass(10, marquee.LineHeight(), marquee.height()));
        QVERIFY(marquee.isHidden());

        fake->palette = 256;
        form.System1->trigger();
        QVERIFY(marquee.isVisible());
        QVERIFY(marquee.Active());
        QVERIFY(marquee.ScrollTimer()->isActive());
        QCOMPARE(marquee.ScrollPos(), 0);
        QCOMPARE(marquee.Items().at(3), QStringLiteral("256"));
        QCOMPARE(tickToEnd(marquee), ticksOfPass(10, marquee.LineHeight(), marquee.height()));
        QCOMPARE(done.count(), 2);
        QVERIFY(marquee.isHidden());
    }

    // Closing the program during a pass: the marquee reports its end while the window is whole.
    void windowDestroyedDuringAPass()
    {
        fakes::ScopedFakeSystem fake;
        auto form = std::make_unique<TForm1>();
        showAndWait(*form);
        form->System1->trigger();
        QVERIFY(form->Marquee1->Active());
        TForm1* const window = form.get();
        bool windowWhole = false;
        connect(form->Marquee1, &TMarquee::OnDone, this,
                [&windowWhole, window] { windowWhole = Form1 == window; });
        form.reset();
        QVERIFY(windowWhole);
    }

    void failedFillHidesTheMarqueeAgain_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("at the directories") << "systemDirectory";
        QTest::newRow("while the lines are built") << "paletteSize";
    }
    void failedFillHidesTheMarqueeAgain()
    {
        QFETCH(QString, failing);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        showAndWait(form);
        TMarquee& marquee = *form.Marquee1;
        fake->onReportRead = [&](const QString& reading) {
            if (reading == failing)
                throw std::bad_alloc();
        };
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, form.System1Click(form.System1));
        QVERIFY(marquee.isHidden());
        QVERIFY(!marquee.Active());
        QVERIFY(!marquee.ScrollTimer()->isActive());
        QCOMPARE(onScreen(form).pixelColor(kInLabel1), kLabelRed);

        // The next command, with the system well again, runs the whole report.
        fake->onReportRead = nullptr;
        form.System1->trigger();
        QVERIFY(marquee.isVisible());
        QVERIFY(marquee.Active());
        QCOMPARE(marquee.Items().size(), 10);
    }

    void failedStartLeavesTheMarqueeInView()
    {
        // A marquee that can't start its pass stays in view, with no done event to hide it.
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        showAndWait(form);
        TMarquee& marquee = *form.Marquee1;
        marquee.resize(153, TMarquee::kMaxPictureRows / 2);
        QVERIFY_THROWS_EXCEPTION(EMarqueeError, form.System1Click(form.System1));
        QVERIFY(marquee.isVisible());
        QCOMPARE(marquee.Items().size(), 10);
    }
};

QTEST_MAIN(SystemInfoTest)
#include "tst_systeminfo.moc"
