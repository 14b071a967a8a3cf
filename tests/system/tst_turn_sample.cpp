// The one cache of the readings: a sample is given again to every reading of one turn of the
// event loop and taken anew once the loop has been about to wait for events; what a reading adds
// to it is shared by the readings that get the same sample; a thread without an event loop keeps
// none.
#include "platform/system/turn_sample.h"
#include "support/event_loop.h"

#include <QtTest>

#include <thread>

namespace {

// What a test's sample holds: its number among the samples taken, and what a reading added.
struct Figures {
    int taken = 0;
    int added = 0;
};

// A cache whose samples are numbered.
struct Cache {
    int takes = 0;
    platform::TurnSample<Figures> sample;

    Figures& get()
    {
        return sample.get([this] { return Figures{++takes, 0}; });
    }
};

} // namespace

class TurnSampleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Readings, each a letter R, and ends of a turn, each a bar: the readings between two ends
    // share a sample, the first reading after an end takes a new one; an end with no reading
    // before it takes nothing.
    void oneSamplePerTurn_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("takes");
        QTest::newRow("one reading") << "R" << 1;
        QTest::newRow("a readout's six calls") << "R R R R R R" << 1;
        QTest::newRow("two readouts") << "R R R R R R | R R R R R R" << 2;
        QTest::newRow("three turns, one reading each") << "R | R | R" << 3;
        QTest::newRow("turns without readings") << "| | R R | | |" << 1;
    }
    void oneSamplePerTurn()
    {
        QFETCH(QString, steps);
        QFETCH(int, takes);
        Cache cache;
        int turn = 1;
        int readingTurn = 0;
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("|")) {
                testing::finishTurn();
                ++turn;
                continue;
            }
            const int before = cache.takes;
            const Figures& figures = cache.get();
            // A new sample is taken exactly at the first reading of a turn.
            QCOMPARE(cache.takes - before, readingTurn == turn ? 0 : 1);
            QCOMPARE(figures.taken, cache.takes);
            readingTurn = turn;
        }
        QCOMPARE(cache.takes, takes);
    }

    // What the first reading works out on a sample, the next ones of its turn find; the next
    // turn's sample starts without it.
    void whatAReadingAddsIsShared()
    {
        Cache cache;
        QCOMPARE(cache.get().added, 0);
        cache.get().added = 75;
        QCOMPARE(cache.get().added, 75);
        QCOMPARE(cache.get().taken, 1);
        testing::finishTurn();
        QCOMPARE(cache.get().taken, 2);
        QCOMPARE(cache.get().added, 0);
    }

    // Readings that a timer's events run, as the readout's timer runs them: one sample for each
    // event's readings.
    void eachTimerEventTakesOneSample()
    {
        Cache cache;
        QTimer timer;
        int events = 0;
        QList<int> taken;
        QEventLoop loop;
        connect(&timer, &QTimer::timeout, &loop, [&] {
            for (int call = 0; call < 6; ++call)
                taken.append(cache.get().taken);
            if (++events == 3)
                loop.quit();
        });
        timer.start(0);
        loop.exec();
        QCOMPARE(taken, QList<int>({1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3}));
    }

    // A thread without an event loop: each reading takes its own sample, so none is kept that
    // no turn would ever end.
    void noSampleKeptWithoutAnEventLoop()
    {
        int takes = 0;
        bool hadLoop = true;
        std::thread reader([&] {
            hadLoop = QAbstractEventDispatcher::instance() != nullptr;
            Cache cache;
            cache.get();
            cache.get().added = 75;
            takes = cache.get().added == 0 ? cache.takes : -1;
        });
        reader.join();
        QVERIFY(!hadLoop);
        QCOMPARE(takes, 3);
    }

    // A cache dropped before its turn ends leaves nothing behind that the end would reach.
    void droppedBeforeTheTurnEnds()
    {
        auto cache = std::make_unique<Cache>();
        cache->get();
        cache.reset();
        testing::finishTurn();
        Cache next;
        QCOMPARE(next.get().taken, 1);
    }
};

QTEST_GUILESS_MAIN(TurnSampleTest)
#include "tst_turn_sample.moc"
