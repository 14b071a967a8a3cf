// The one cache of the readings, on a clock the test moves: a sample is given again within the
// reuse time after it was taken and taken anew from its end, and what a reading adds to it is
// shared by the readings that get the same sample.
#include "platform/system/recent_sample.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds kReuseFor = 100ms;

// What a test's sample holds: its number among the samples taken, and what a reading added.
struct Figures {
    int taken = 0;
    int added = 0;
};

// A cache whose samples are numbered, and its clock.
struct Cache {
    std::chrono::steady_clock::time_point now{};
    int takes = 0;
    platform::RecentSample<Figures> sample;

    explicit Cache(std::chrono::milliseconds reuseFor = kReuseFor)
        : sample(reuseFor, [this] { return now; })
    {
    }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    Figures& get()
    {
        return sample.get([this] { return Figures{++takes, 0}; });
    }
};

} // namespace

class RecentSampleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reusedWithinTheTime_data()
    {
        QTest::addColumn<int>("laterMs");
        QTest::addColumn<bool>("takenAnew");
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("within") << 99 << false;
        QTest::newRow("at the end") << 100 << true;
        QTest::newRow("beyond") << 2000 << true;
    }
    void reusedWithinTheTime()
    {
        QFETCH(int, laterMs);
        QFETCH(bool, takenAnew);
        Cache cache;
        QCOMPARE(cache.takes, 0);
        QCOMPARE(cache.get().taken, 1);
        cache.now += std::chrono::milliseconds(laterMs);
        QCOMPARE(cache.get().taken, takenAnew ? 2 : 1);
        QCOMPARE(cache.takes, takenAnew ? 2 : 1);
    }

    // A readout's calls, the free memory twice and the resources four times: one sample.
    void oneSamplePerReadout()
    {
        Cache cache;
        for (int readout = 1; readout <= 3; ++readout) {
            for (int call = 0; call < 6; ++call) {
                QCOMPARE(cache.get().taken, readout);
                cache.now += 1us;
            }
            cache.now += 2s;
        }
        QCOMPARE(cache.takes, 3);
    }

    // The time counts from the taking of the sample, not from its last use.
    void reuseDoesNotProlongTheSample()
    {
        Cache cache;
        cache.get();
        cache.now += 60ms;
        QCOMPARE(cache.get().taken, 1);
        cache.now += 60ms;
        QCOMPARE(cache.get().taken, 2);
        cache.now += 60ms;
        QCOMPARE(cache.get().taken, 2);
    }

    // What the first reading works out on a sample, the next ones find; a new sample starts
    // without it.
    void whatAReadingAddsIsShared()
    {
        Cache cache;
        QCOMPARE(cache.get().added, 0);
        cache.get().added = 75;
        cache.now += 50ms;
        QCOMPARE(cache.get().added, 75);
        cache.now += 50ms;
        QCOMPARE(cache.get().taken, 2);
        QCOMPARE(cache.get().added, 0);
    }

    void noReuseTimeTakesAtEveryCall()
    {
        Cache cache(0ms);
        QCOMPARE(cache.get().taken, 1);
        QCOMPARE(cache.get().taken, 2);
        cache.get().added = 75;
        QCOMPARE(cache.get().added, 0);
    }

    // Without a clock of its own the cache measures on the steady clock: an hour's reuse time
    // shares the sample, none takes a new one.
    void steadyClockWithoutOne_data()
    {
        QTest::addColumn<int>("reuseForMinutes");
        QTest::addColumn<int>("takes");
        QTest::newRow("an hour") << 60 << 1;
        QTest::newRow("none") << 0 << 2;
    }
    void steadyClockWithoutOne()
    {
        QFETCH(int, reuseForMinutes);
        QFETCH(int, takes);
        platform::RecentSample<int> sample(std::chrono::minutes(reuseForMinutes), {});
        int taken = 0;
        const auto take = [&taken] { return ++taken; };
        sample.get(take);
        QCOMPARE(sample.get(take), takes);
        QCOMPARE(taken, takes);
    }
};

QTEST_GUILESS_MAIN(RecentSampleTest)
#include "tst_recent_sample.moc"
