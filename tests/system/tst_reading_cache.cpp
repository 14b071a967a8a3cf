// The reading cache around a fake system, on a clock the test moves: the free memory and the
// resources are reused within the reuse time and read anew from its end; every other reading
// goes through at each call.
#include "fakes/fake_system.h"
#include "platform/system/reading_cache.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The rows at 99 and 100 ms in reusedWithinTheTime_data and the clock steps in
// eachReadingHasItsOwnTime are laid out around this value, so a change here means changing them
// too.
constexpr std::chrono::milliseconds kReuseFor = 100ms;

// A fake system behind the cache, and the cache's clock.
struct Cached {
    // Not owned: the cache behind `system` takes the fake over, so this pointer is good only as
    // long as `system` lives.
    fakes::FakeSystem* fake = nullptr;
    // Moves only when a test adds to it, so calls without a step between them happen at the same
    // instant.
    std::chrono::steady_clock::time_point now{};
    std::unique_ptr<platform::System> system;

    explicit Cached(std::chrono::milliseconds reuseFor = kReuseFor)
    {
        auto owned = std::make_unique<fakes::FakeSystem>();
        fake = owned.get();
        // The clock reads `now` through `this`, so the cache sees each step a test makes without
        // being told.
        system = platform::reuseReadings(std::move(owned), reuseFor, [this] { return now; });
    }
    // A copy's clock would still point at the `now` of the object it was copied from. Deleting the
    // copy also keeps the compiler from supplying a move, which would have the same trouble.
    Cached(const Cached&) = delete;
    Cached& operator=(const Cached&) = delete;
};

} // namespace

class ReadingCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reusedWithinTheTime_data()
    {
        QTest::addColumn<int>("laterMs");
        QTest::addColumn<bool>("readAnew");
        // The rows at 99 and 100 ms pin the boundary: the reuse time excludes its own end, so a
        // reading exactly 100 ms old is already taken anew.
        QTest::newRow("at once") << 0 << false;
        QTest::newRow("within") << 99 << false;
        QTest::newRow("at the end") << 100 << true;
        QTest::newRow("beyond") << 2000 << true;
    }
    void reusedWithinTheTime()
    {
        QFETCH(int, laterMs);
        QFETCH(bool, readAnew);
        Cached cached;
        // The two queued values differ, so the result itself tells a reused reading from a new
        // one; the read counters below confirm it from the fake's side.
        cached.fake->freeBytesQueue = {1000, 2000};
        cached.fake->resourcesQueue = {10, 20};
        QCOMPARE(cached.system->freeSpace(), quint64(1000));
        QCOMPARE(cached.system->freeSystemResources(), 10u);
        cached.now += std::chrono::milliseconds(laterMs);
        QCOMPARE(cached.system->freeSpace(), quint64(readAnew ? 2000 : 1000));
        QCOMPARE(cached.system->freeSystemResources(), readAnew ? 20u : 10u);
        QCOMPARE(cached.fake->freeSpaceReads, readAnew ? 2 : 1);
        QCOMPARE(cached.fake->resourceReads, readAnew ? 2 : 1);
    }

    // A readout's calls: the free memory twice, the resources four times, one reading each.
    void oneReadingPerReadout()
    {
        Cached cached;
        // A second reading of the resources would give 20, so four answers of 80 show that the
        // first one was kept.
        cached.fake->resourcesQueue = {80, 20, 20, 20};
        for (int i = 0; i < 2; ++i)
            QCOMPARE(cached.system->freeSpace(), cached.fake->freeBytes);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(cached.system->freeSystemResources(), 80u);
        QCOMPARE(cached.fake->freeSpaceReads, 1);
        QCOMPARE(cached.fake->resourceReads, 1);
    }

    // The reuse time of each reading starts when that reading was taken.
    void eachReadingHasItsOwnTime()
    {
        Cached cached;
        cached.fake->freeBytesQueue = {1000, 2000};
        cached.fake->resourcesQueue = {10, 20};
        // The results do not matter here; the calls start the two reuse times, the memory's at 0
        // ms and the resources' at 60 ms.
        cached.system->freeSpace();
        cached.now += 60ms;
        cached.system->freeSystemResources();
        cached.now += 50ms;
        // At 110 ms the memory reading is past its 100 ms and is replaced, while the resources
        // reading is 50 ms old and stays 10.
        QCOMPARE(cached.system->freeSpace(), quint64(2000));
        QCOMPARE(cached.system->freeSystemResources(), 10u);
        cached.now += 50ms;
        // At 160 ms the resources reading is exactly 100 ms old and is replaced. The memory
        // reading, renewed at 110 ms, is 50 ms old and stays 2000.
        QCOMPARE(cached.system->freeSystemResources(), 20u);
        QCOMPARE(cached.system->freeSpace(), quint64(2000));
    }

    void noReuseTimeReadsEveryCall()
    {
        // With no reuse time a reading has reached its end at the moment it is taken, so even a
        // second call at the same instant reads again.
        Cached cached(0ms);
        cached.fake->freeBytesQueue = {1000, 2000};
        cached.fake->resourcesQueue = {10, 20};
        QCOMPARE(cached.system->freeSpace(), quint64(1000));
        QCOMPARE(cached.system->freeSpace(), quint64(2000));
        QCOMPARE(cached.system->freeSystemResources(), 10u);
        QCOMPARE(cached.system->freeSystemResources(), 20u);
    }

    void otherReadingsGoThrough()
    {
        Cached cached;
        fakes::FakeSystem& fake = *cached.fake;
        platform::System& system = *cached.system;
        // Each value changes between the rounds while the clock stands still, so a reading that
        // was wrongly kept would still show round 0 in round 1.
        for (int round = 0; round < 2; ++round) {
            fake.flags = 0x0029 + round;
            fake.fullScreen = QSize(1024 + round, 748);
            fake.screen = QSize(1024, 768 + round);
            fake.palette = 16 * round;
            fake.windowsDir = QStringLiteral("/home/%1").arg(round);
            fake.systemDir = QStringLiteral("/lib/%1").arg(round);
            QCOMPARE(system.winFlags(), fake.flags);
            QCOMPARE(system.fullScreenClientArea(), fake.fullScreen);
            QCOMPARE(system.screenSize(), fake.screen);
            QCOMPARE(system.paletteSize(), fake.palette);
            QCOMPARE(system.windowsDirectory(), fake.windowsDir);
            QCOMPARE(system.systemDirectory(), fake.systemDir);
        }
        // The loop makes twelve calls and eight entries are expected, so the list does not simply
        // hold one entry per call.
        QCOMPARE(fake.reportReads.size(), 8);
        // The addresses are compared, not the contents: the cache must hand out the fake's own
        // processor, neither a copy nor a wrapper.
        QCOMPARE(&system.processor(), &fake.cpu);
    }
};

QTEST_GUILESS_MAIN(ReadingCacheTest)
#include "tst_reading_cache.moc"
