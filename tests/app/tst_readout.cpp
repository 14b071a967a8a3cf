// The readout: the panel texts, the faces and their thresholds, the change panel.
#include "app/readout_text.h"
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "platform/runtime/tricks.h"
#include "platform/system/linux/linux_system.h"
#include "support/current_directory.h"
#include "support/event_loop.h"
#include "support/paint_recorder.h"
#include "support/pixel_helpers.h"

#include <QScreen>
#include <QtTest>

#include <limits>
#include <memory>
#include <vector>

class ReadoutTest : public QObject {
    Q_OBJECT

private:
    // A member and not a local variable, so it is in place before the first test and stays until
    // the last one is done.
    testing::TemporaryCurrentDirectory m_dir;

    // The Linux system on a fixture tree installed while it lives, each call to the kernel told
    // to `observe`.
    class ScopedLinuxSystem {
    public:
        explicit ScopedLinuxSystem(const QString& tree,
                                   platform::linux_readings::FileTree::Observer observe = {})
        {
            platform::LinuxReadingOptions options;
            options.observe = std::move(observe);
            m_previous = platform::installSystem(platform::makeLinuxSystem(
                QStringLiteral(LUMIRETT_TEST_DATA "/linux/") + tree,
                std::make_unique<fakes::FakeProcessor>(), std::move(options)));
        }
        ~ScopedLinuxSystem() { platform::installSystem(std::move(m_previous)); }
        ScopedLinuxSystem(const ScopedLinuxSystem&) = delete;
        ScopedLinuxSystem& operator=(const ScopedLinuxSystem&) = delete;

    private:
        std::unique_ptr<platform::System> m_previous;
    };

    // None stands for no face as well as for several at once, so a readout that forgets to hide
    // the old face fails the comparison.
    enum class Face { None, Green, Yellow, Red };
    static Face shownFace(const TForm1& form)
    {
        // isHidden() asks about the face itself, while isVisible() would be false for each face as
        // long as the window has not been shown, as in most of these tests.
        const int shown = int(!form.gruenImage->isHidden()) + int(!form.gelbImage->isHidden())
                          + int(!form.rotImage->isHidden());
        if (shown != 1)
            return Face::None;
        return !form.gruenImage->isHidden()  ? Face::Green
               : !form.gelbImage->isHidden() ? Face::Yellow
                                             : Face::Red;
    }

private Q_SLOTS:
    // If this check fails, Qt Test runs none of the other tests.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The rows sit on both sides of each change of format: the dot appears at 1000, the unit turns
    // to MB at 10000, and from 100000 on the plain number with kB is back.
    void freeMemoryText_data()
    {
        QTest::addColumn<quint64>("kilobytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << quint64(0) << "0 kB";
        QTest::newRow("999") << quint64(999) << "999 kB";
        QTest::newRow("1000") << quint64(1000) << "1.000 kB";
        QTest::newRow("9999") << quint64(9999) << "9.999 kB";
        QTest::newRow("10000") << quint64(10000) << "10.000 MB";
        QTest::newRow("12345") << quint64(12345) << "12.345 MB";
        QTest::newRow("99999") << quint64(99999) << "99.999 MB";
        QTest::newRow("100000") << quint64(100000) << "100000 kB";
        // 16777216 kB are 2^34 bytes, a count that does not fit into 32 bits.
        QTest::newRow("above 4 GiB") << quint64(16777216) << "16777216 kB";
    }
    void freeMemoryText()
    {
        QFETCH(quint64, kilobytes);
        QFETCH(QString, text);
        QCOMPARE(readout::freeMemoryText(kilobytes), text);
    }

    // The division by 1024 drops the remainder: 10239999 / 1024 is 9999.99..., shown as 9.999 kB,
    // while one byte more gives 10000 and the next format.
    void panel4ShowsFreeBytesInKilobytes_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("9999 kB") << quint64(10239999) << "9.999 kB";
        QTest::newRow("10000 kB") << quint64(10240000) << "10.000 MB";
        QTest::newRow("100000 kB") << quint64(102400000) << "100000 kB";
        QTest::newRow("rounds down") << quint64(1023) << "0 kB";
    }
    void panel4ShowsFreeBytesInKilobytes()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        fake->freeBytes = bytes;
        // Calling the handler makes a readout at once, without waiting for the timer's two
        // seconds.
        form.Timer1Timer(form.Timer1);
        QCOMPARE(form.Panel4->caption(), text);
    }

    // Both edges of the middle range belong to yellow: 75 and 25 are still "gut", 76 is green and
    // 24 is red.
    void faceThresholds_data()
    {
        QTest::addColumn<unsigned>("percent");
        // The face travels as an int, because Face is not declared as a metatype and could not be
        // a column itself.
        QTest::addColumn<int>("face");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("100") << 100u << int(Face::Green) << "sehr gut";
        QTest::newRow("76") << 76u << int(Face::Green) << "sehr gut";
        QTest::newRow("75") << 75u << int(Face::Yellow) << "gut";
        QTest::newRow("25") << 25u << int(Face::Yellow) << "gut";
        QTest::newRow("24") << 24u << int(Face::Red) << "schlecht";
        QTest::newRow("0") << 0u << int(Face::Red) << "schlecht";
    }
    void faceThresholds()
    {
        QFETCH(unsigned, percent);
        QFETCH(int, face);
        QFETCH(QString, verdict);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        fake->resources = percent;
        form.Timer1Timer(form.Timer1);
        QCOMPARE(int(shownFace(form)), face);
        QCOMPARE(form.lumirettLabel->caption(), verdict);
    }

    // Building the form takes the reference but makes no readout, so these captions stay empty
    // until the first call of Timer1Timer.
    void noFaceBeforeTheFirstReadout()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        QCOMPARE(shownFace(form), Face::None);
        QVERIFY(form.lumirettLabel->caption().isEmpty());
        QVERIFY(form.Panel4->caption().isEmpty());
        QVERIFY(form.Panel6->caption().isEmpty());
        QCOMPARE(form.Label1->caption(), QStringLiteral("Windows"));
        QCOMPARE(form.Label2->caption(), QStringLiteral("geht es"));
    }

    // Every test reads afresh: a percentage that moves between readings decides by the last
    // test that applies, and when none applies the previous faces stay.
    void readingsChangingWithinOneReadout()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        // 80 passes the test for green, then 30 and 30 meet the two bounds of yellow, and the last
        // 30 is not below 25. Yellow overrides green, after four reads.
        fake->resourcesQueue = {80, 30, 30, 30};
        form.Timer1Timer(form.Timer1);
        QCOMPARE(shownFace(form), Face::Yellow);
        QCOMPARE(form.lumirettLabel->caption(), QStringLiteral("gut"));
        QCOMPARE(fake->resourceReads, 4);

        // No test applies this time: 50 is not above 75, 10 already misses the lower bound of
        // yellow so that its upper bound is not read, and 30 is not below 25. That makes three
        // reads, seven in all, and yellow stays from the readout before.
        fake->resourcesQueue = {50, 10, 30};
        form.Timer1Timer(form.Timer1);
        QCOMPARE(shownFace(form), Face::Yellow);
        QCOMPARE(fake->resourceReads, 7);
    }

    // The Linux system on fixture trees decides the face through the readout itself: the
    // machine's memory alone gives the green face; the process's limit of 200 MiB with 185 MiB
    // used gives the red one, as the free-memory panel shows 15 MiB.
    void limitDecidesTheFace_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<int>("face");
        QTest::addColumn<QString>("freeText");
        QTest::newRow("no limit") << "green_meminfo" << int(Face::Green) << "14336000 kB";
        QTest::newRow("v2 limit") << "v2_limit_200" << int(Face::Red) << "15.360 MB";
        QTest::newRow("v1 limit") << "v1_limit_200" << int(Face::Red) << "15.360 MB";
    }
    void limitDecidesTheFace()
    {
        QFETCH(QString, tree);
        QFETCH(int, face);
        QFETCH(QString, freeText);
        const ScopedLinuxSystem installed(tree);
        TForm1 form;
        form.Timer1Timer(form.Timer1);
        QCOMPARE(int(shownFace(form)), face);
        QCOMPARE(form.Panel4->caption(), freeText);
    }

    // The Linux system on a fixture tree, its reads counted: the readings of one readout, run
    // in one turn of the event loop, read the memory files once; the next readout, after the
    // loop has waited, reads them anew.
    void oneReadOfTheMemoryFilesPerReadout()
    {
        int reads = 0;
        const ScopedLinuxSystem installed(
            QStringLiteral("v1_host"),
            [&reads](const platform::linux_readings::FileTree::Call& call) {
                if (call.kind == platform::linux_readings::FileTree::Call::Kind::Read
                    && call.path == std::string_view("proc/meminfo"))
                    ++reads;
            });
        TForm1 form;
        for (int readout = 1; readout <= 3; ++readout) {
            testing::finishTurn();
            const int before = reads;
            form.Timer1Timer(form.Timer1);
            QCOMPARE(reads - before, 1);
        }
    }

    // Only a loss turns the panel red; a change of 0 keeps the normal colour.
    void changePanel_data()
    {
        QTest::addColumn<qint64>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("color");
        QTest::newRow("loss") << qint64(-4096) << "-4096" << platform::clRed;
        QTest::newRow("gain") << qint64(4096) << "4096" << platform::clBtnFace;
        QTest::newRow("none") << qint64(0) << "0" << platform::clBtnFace;
        QTest::newRow("beyond 32 bits")
            << qint64(6) * 1024 * 1024 * 1024 << "6442450944" << platform::clBtnFace;
    }
    void changePanel()
    {
        QFETCH(qint64, change);
        QFETCH(QString, text);
        QFETCH(int, color);
        fakes::ScopedFakeSystem fake;
        // 8 GiB leaves room for each row: adding 6 GiB or taking away 4096 bytes keeps the count
        // positive and within the signed range.
        fake->freeBytes = quint64(8) * 1024 * 1024 * 1024;
        TForm1 form;
        QCOMPARE(Referenzwert, qint64(fake->freeBytes));
        // The sum is formed in signed arithmetic because change may be negative: 8589934592 - 4096
        // gives 8589930496.
        fake->freeBytes = quint64(qint64(fake->freeBytes) + change);
        form.Timer1Timer(form.Timer1);
        QCOMPARE(form.Panel6->caption(), text);
        QCOMPARE(form.Panel6->color(), color);
    }

    // The extremes of the 64-bit counts: the change never wraps round, it stops at the ends.
    void changeAtTheExtremes_data()
    {
        // kMax is 2^63 - 1. A count of 2^63 against 0 would be a change of 2^63, one too many, so
        // kMax is expected.
        constexpr quint64 kMaxCount = std::numeric_limits<quint64>::max();
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        QTest::addColumn<quint64>("freeBytes");
        QTest::addColumn<qint64>("reference");
        QTest::addColumn<qint64>("change");
        QTest::newRow("largest signed count, no change") << quint64(kMax) << kMax << qint64(0);
        QTest::newRow("2^63 against 0") << quint64(kMax) + 1 << qint64(0) << kMax;
        QTest::newRow("all ones against 0") << kMaxCount << qint64(0) << kMax;
        // The lowest change there can be, since a count is at least 0 and a reference at most
        // kMax. It is kMin + 1, so this end needs no cutting off.
        QTest::newRow("0 against the largest") << quint64(0) << kMax << -kMax;
        QTest::newRow("all ones against the largest") << kMaxCount << kMax << kMax;
        QTest::newRow("0 against the smallest") << quint64(0) << kMin << kMax;
        // 2^63 - 2 less -1 is 2^63 - 1 and just fits; the next row, one byte more, comes to 2^63
        // and stops at the same value.
        QTest::newRow("just fits below 0") << quint64(kMax) - 1 << qint64(-1) << kMax;
        QTest::newRow("one past below 0") << quint64(kMax) << qint64(-1) << kMax;
        QTest::newRow("small below 0") << quint64(10) << qint64(-5) << qint64(15);
    }
    void changeAtTheExtremes()
    {
        QFETCH(quint64, freeBytes);
        QFETCH(qint64, reference);
        QFETCH(qint64, change);
        QCOMPARE(readout::changeSince(freeBytes, reference), change);
    }

    // A reading beyond the signed range becomes the largest reference, and the panel shows the
    // change from there, at most the largest count, never a wrapped negative one.
    void readingsBeyondTheSignedRange()
    {
        constexpr quint64 kAllOnes = std::numeric_limits<quint64>::max();
        fakes::ScopedFakeSystem fake;
        fake->freeBytes = kAllOnes;
        TForm1 form;
        QCOMPARE(Referenzwert, std::numeric_limits<qint64>::max());
        form.Timer1Timer(form.Timer1);
        // The true change is (2^64 - 1) - (2^63 - 1) = 2^63, which is cut to the largest signed
        // count.
        QCOMPARE(form.Panel6->caption(), QStringLiteral("9223372036854775807"));
        QCOMPARE(form.Panel6->color(), platform::clBtnFace);
        fake->freeBytes = 0;
        form.Timer1Timer(form.Timer1);
        // 0 less the reference 2^63 - 1 fits into the signed range, so the exact value is shown,
        // in red.
        QCOMPARE(form.Panel6->caption(), QStringLiteral("-9223372036854775807"));
        QCOMPARE(form.Panel6->color(), platform::clRed);
    }

    // The change counts from the reference, not from the previous readout, and a reset takes
    // effect at the next readout only.
    void changeCountsFromTheReferenceUntilReset()
    {
        fakes::ScopedFakeSystem fake;
        fake->freeBytes = 1000000;
        TForm1 form;
        // Two readouts of 10000 bytes less each: counted from the previous readout the panel would
        // show -10000, from the reference it shows -20000.
        fake->freeBytes = 990000;
        form.Timer1Timer(form.Timer1);
        fake->freeBytes = 980000;
        form.Timer1Timer(form.Timer1);
        QCOMPARE(form.Panel6->caption(), QStringLiteral("-20000"));

        // The reset takes the current 980000 as the new reference and leaves caption and colour
        // alone, so the panel still shows the old change until the timer's next call.
        form.Reset1Click(form.Reset1);
        QCOMPARE(Referenzwert, qint64(980000));
        QCOMPARE(form.Panel6->caption(), QStringLiteral("-20000"));
        QCOMPARE(form.Panel6->color(), platform::clRed);
        // Against the new reference this is 4096 and the normal colour; against the old one it
        // would be -15904 in red.
        fake->freeBytes = 984096;
        form.Timer1Timer(form.Timer1);
        QCOMPARE(form.Panel6->caption(), QStringLiteral("4096"));
        QCOMPARE(form.Panel6->color(), platform::clBtnFace);
    }

    // A readout repaints what it changed and nothing else: a panel whose colour changed repaints
    // its interior, not its bevels, and so does one whose caption changed, unless the new caption
    // is composed into the window's picture without a painter; a new face paints itself and, since
    // the window's colour shows around a face, the window beneath exactly the face's place; the
    // verdict label repaints with its new text; the window paints nothing else.
    void repaintsOnlyWhatChanged_data()
    {
        constexpr quint64 kFree = quint64(2) << 30;
        QTest::addColumn<quint64>("freeBefore");
        QTest::addColumn<unsigned>("resourcesBefore");
        QTest::addColumn<quint64>("freeAfter");
        QTest::addColumn<unsigned>("resourcesAfter");
        QTest::addColumn<QStringList>("interiors"); // panels that repaint their interior only
        QTest::addColumn<QStringList>("wholes");    // controls that repaint all of themselves
        const QStringList none;
        const QStringList panels{QStringLiteral("Panel4"), QStringLiteral("Panel6")};
        QTest::newRow("nothing changed") << kFree << 90u << kFree << 90u << none << none;
        QTest::newRow("change panel caption, under a kilobyte")
            << kFree << 90u << kFree + 100 << 90u << QStringList{QStringLiteral("Panel6")} << none;
        QTest::newRow("both captions") << kFree << 90u << kFree + 8192 << 90u << panels << none;
        QTest::newRow("captions and the change panel's colour")
            << kFree + 8192 << 90u << kFree - 8192 << 90u << panels << none;
        QTest::newRow("the change panel's colour back")
            << kFree - 8192 << 90u << kFree + 8192 << 90u << panels << none;
        QTest::newRow("face, green to yellow")
            << kFree << 90u << kFree << 50u << none
            << QStringList{QStringLiteral("gelbImage"), QStringLiteral("lumirettLabel")};
        QTest::newRow("face, yellow to red")
            << kFree << 50u << kFree << 10u << none
            << QStringList{QStringLiteral("lumirettLabel"), QStringLiteral("rotImage")};
        QTest::newRow("face and captions")
            << kFree << 10u << kFree + 8192 << 90u << panels
            << QStringList{QStringLiteral("gruenImage"), QStringLiteral("lumirettLabel")};
    }
    void repaintsOnlyWhatChanged()
    {
        QFETCH(quint64, freeBefore);
        QFETCH(unsigned, resourcesBefore);
        QFETCH(quint64, freeAfter);
        QFETCH(unsigned, resourcesAfter);
        QFETCH(QStringList, interiors);
        QFETCH(QStringList, wholes);
        testpixels::useFixedLook();
        fakes::ScopedFakeSystem fake;
        fake->freeBytes = quint64(2) << 30;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        fake->freeBytes = freeBefore;
        fake->resources = resourcesBefore;
        form.Timer1Timer(form.Timer1);
        // Everything the first readout left to paint is painted now: a face shown asks for its
        // paint in one turn of the event loop and gets it in the next.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        testing::PaintRecorder painted;
        const platform::Color changeColour = form.Panel6->color();
        fake->freeBytes = freeAfter;
        fake->resources = resourcesAfter;
        form.Timer1Timer(form.Timer1);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Composed: the verdict, and a new caption on a panel whose colour stayed.
        if (tricks::isOn(tricks::Trick::ComposedText)) {
            interiors.removeAll(QStringLiteral("Panel4"));
            if (form.Panel6->color() == changeColour)
                interiors.removeAll(QStringLiteral("Panel6"));
            wholes.removeAll(QStringLiteral("lumirettLabel"));
        }

        QRegion beneathFaces;
        for (const QString& name : wholes.filter(QStringLiteral("Image")))
            beneathFaces += form.findChild<QWidget*>(name)->geometry();
        QStringList expected = interiors + wholes;
        if (!beneathFaces.isEmpty())
            expected << form.objectName();
        expected.sort();
        QCOMPARE(painted.paintedNames(), expected);
        if (!beneathFaces.isEmpty())
            QCOMPARE(painted.regionOf(&form), beneathFaces);
        for (const QString& name : interiors) {
            const auto* panel = form.findChild<platform::Panel*>(name);
            QVERIFY(panel);
            QVERIFY(panel->interior() != panel->rect());
            QCOMPARE(painted.regionOf(panel), QRegion(panel->interior()));
        }
        for (const QString& name : wholes) {
            const auto* widget = form.findChild<QWidget*>(name);
            QVERIFY(widget);
            QCOMPARE(painted.regionOf(widget), QRegion(widget->rect()));
        }
    }

    // What the window shows after each readout, painted bit by bit as the readouts ask, is what
    // a full repaint of the same state shows, pixel for pixel.
    void incrementalPaintingEqualsFullRepaint()
    {
        constexpr quint64 kFree = quint64(2) << 30;
        struct Reading {
            quint64 free;
            unsigned resources;
        };
        const std::vector<Reading> readings = {
            {kFree, 90},        {kFree + 100, 90},  {kFree + 8192, 90}, {kFree - 8192, 90},
            {kFree - 8192, 50}, {kFree + 4096, 10}, {kFree + 4096, 10}, {kFree * 2, 80},
            {kFree - 1, 30},    {kFree, 90},
        };
        testpixels::useFixedLook();
        fakes::ScopedFakeSystem fake;
        fake->freeBytes = kFree;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        QScreen* screen = form.screen();
        QVERIFY(screen);
        QImage previous;
        int changes = 0;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            fake->freeBytes = readings[i].free;
            fake->resources = readings[i].resources;
            form.Timer1Timer(form.Timer1);
            // A face shown asks for its paint in one turn of the event loop and gets it in the
            // next.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const QImage shown =
                screen->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
            const QImage full = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), form.size());
            QVERIFY2(shown == full, qPrintable(QStringLiteral("after readout %1").arg(i)));
            changes += int(!previous.isNull() && shown != previous);
            previous = shown;
        }
        // The readings change what the window shows, so the comparison sees real repaints.
        QCOMPARE(changes, 8);
    }

    void theTimerRunsEveryTwoSeconds()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        QVERIFY(form.Timer1->isActive());
        QCOMPARE(form.Timer1->interval(), 2000);
        const int reads = fake->freeSpaceReads;
        // An event with the timer's own id makes it fire at once, so the path from timeout to
        // readout is tested without waiting two seconds.
        QTimerEvent tick(form.Timer1->timerId());
        QCoreApplication::sendEvent(form.Timer1, &tick);
        // One readout reads the free space twice.
        QCOMPARE(fake->freeSpaceReads, reads + 2);
        QCOMPARE(form.Panel4->caption(), QStringLiteral("8.192 kB"));
    }
};

QTEST_MAIN(ReadoutTest)
#include "tst_readout.moc"
