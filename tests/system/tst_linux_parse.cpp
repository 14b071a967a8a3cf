// The pure parts of the Linux readings: the kernel's text files and the percentage and room
// arithmetic, each fed with literal input.
#include "platform/system/linux/measures.h"
#include "platform/system/linux/parse.h"

#include <QtTest>

#include <limits>
#include <string>

using namespace platform::linux_readings;

namespace {

// 18446744073709551615, the top of the 64-bit range. The limit parser returns it for "max", and
// the share tests use it where a plain multiplication by 100 would overflow.
constexpr quint64 kMax = std::numeric_limits<quint64>::max();
// A column value for "the parser gives nothing".
constexpr qint64 kNone = -1;

// Folds an optional into one signed column, so a single QCOMPARE checks both presence and value.
// It only tells values up to 9223372036854775807 apart from absence: kMax would turn into -1 and
// look like kNone.
qint64 orNone(std::optional<std::uint64_t> value)
{
    return value ? static_cast<qint64>(*value) : kNone;
}

// Lends the bytes without copying them, so the QByteArray has to outlive the view and whatever the
// parsers return that points into it. The test functions keep it in a local for that reason.
std::string_view view(const QByteArray& bytes)
{
    // The size goes along explicitly, so a parser sees exactly these bytes and can't lean on a
    // terminating zero.
    return {bytes.constData(), std::size_t(bytes.size())};
}

// Keeps an absent text apart from an empty one. The difference matters for cgroup levels, where
// the hierarchy's root is the empty string and a missing level ends the walk.
QByteArray orNoneText(std::optional<std::string_view> text)
{
    return text ? QByteArray(text->data(), qsizetype(text->size())) : QByteArray("<none>");
}

} // namespace

class LinuxParseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void memInfo_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("available");
        QTest::newRow("kernel layout")
            << QByteArray("MemTotal:       24680652 kB\nMemFree:        24053464 kB\n"
                          "MemAvailable:   24290044 kB\nBuffers:            4324 kB\n")
            << qint64(24680652) * 1024 << qint64(24290044) * 1024;
        // The last line counts even if nothing ends it: 1000 * 1024 = 1024000 and 800 * 1024 =
        // 819200.
        QTest::newRow("no final line feed") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 800 kB")
                                            << qint64(1024000) << qint64(819200);
        // MemFree is not taken as a substitute, so the available figure stays absent while the
        // total is still given.
        QTest::newRow("without MemAvailable")
            << QByteArray("MemTotal: 1000 kB\nMemFree: 800 kB\n") << qint64(1024000) << kNone;
        QTest::newRow("value without unit counts bytes")
            << QByteArray("MemTotal: 4096\nMemAvailable: 2048\n") << qint64(4096) << qint64(2048);
        // A bad line costs only its own value: "1 MB" is refused, yet 5 kB on the next line still
        // gives 5 * 1024 = 5120.
        QTest::newRow("unknown unit")
            << QByteArray("MemTotal: 1 MB\nMemAvailable: 5 kB\n") << kNone << qint64(5120);
        // Digits followed by a letter are refused as a whole instead of being read as 12, and a
        // sign is no part of a number.
        QTest::newRow("not a number")
            << QByteArray("MemTotal: 12a kB\nMemAvailable: -5 kB\n") << kNone << kNone;
        QTest::newRow("trailing field") << QByteArray("MemTotal: 10 kB extra\n") << kNone << kNone;
        // 18014398509481984 is 2^54, so times 1024 it is 2^64, one more than 64 bits hold. The
        // number itself fits; the scaling has to notice the overflow, or the total would wrap to
        // 0.
        QTest::newRow("kB beyond 64 bits")
            << QByteArray("MemTotal: 18014398509481984 kB\n") << kNone << kNone;
        // One key has a letter too many in front, the other behind, so neither a suffix nor a
        // prefix match may pass.
        QTest::newRow("key must match whole")
            << QByteArray("XMemTotal: 10 kB\nMemAvailableX: 5 kB\n") << kNone << kNone;
        QTest::newRow("empty") << QByteArray() << kNone << kNone;
        QTest::newRow("garbage") << QByteArray("\n\n:::\nMemTotal\n") << kNone << kNone;
    }
    void memInfo()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, total);
        QFETCH(qint64, available);
        const auto info = parseMemInfo(view(text));
        QCOMPARE(orNone(info.totalBytes), total);
        QCOMPARE(orNone(info.availableBytes), available);
    }

    void cgroupPaths_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("unified");
        QTest::addColumn<QByteArray>("memory");
        QTest::newRow("v2 only") << QByteArray("0::/user.slice/app.scope\n")
                                 << QByteArray("/user.slice/app.scope") << QByteArray("<none>");
        // Both hierarchies appear in one file, and each path comes from its own line: the unified
        // one from "0::", the memory one from the line naming that controller.
        QTest::newRow("hybrid host")
            << QByteArray("9:name=systemd:/\n4:memory:/process_api/65d2\n3:cpuset:/\n0::/\n")
            << QByteArray("/") << QByteArray("/process_api/65d2");
        // The controller may stand anywhere in the comma-separated list, here in the middle.
        QTest::newRow("v1 shared controllers") << QByteArray("5:cpu,memory,pids:/docker/abc\n")
                                               << QByteArray("<none>") << QByteArray("/docker/abc");
        // "name=memory" is a named hierarchy that merely ends in the controller's name, so its
        // path must not be used for memory limits.
        QTest::newRow("memory must be a whole name")
            << QByteArray("5:memsw:/a\n6:name=memory:/b\n") << QByteArray("<none>")
            << QByteArray("<none>");
        // Only the first two colons separate fields; later ones belong to the path.
        QTest::newRow("colon in path")
            << QByteArray("0::/a:b/c\n") << QByteArray("/a:b/c") << QByteArray("<none>");
        QTest::newRow("no final line feed")
            << QByteArray("0::/x") << QByteArray("/x") << QByteArray("<none>");
        // The id alone does not make a line the unified one. Its controller list has to be empty
        // too, so this path goes to memory.
        QTest::newRow("v1 id 0 with controller")
            << QByteArray("0:memory:/m\n") << QByteArray("<none>") << QByteArray("/m");
        // None of these lines has the two colons that a path must follow.
        QTest::newRow("malformed lines")
            << QByteArray("garbage\n0:\n:\n") << QByteArray("<none>") << QByteArray("<none>");
        QTest::newRow("empty") << QByteArray() << QByteArray("<none>") << QByteArray("<none>");
    }
    void cgroupPaths()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, unified);
        QFETCH(QByteArray, memory);
        const auto paths = parseCgroupPaths(view(text));
        QCOMPARE(orNoneText(paths.unified), unified);
        QCOMPARE(orNoneText(paths.memory), memory);
    }

    // The levels the readings visit, from the process's cgroup up to the hierarchy's root.
    void cgroupLevels_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArrayList>("levels");
        QTest::newRow("nested") << QByteArray("/user.slice/app.scope")
                                << QByteArrayList{"/user.slice/app.scope", "/user.slice", ""};
        QTest::newRow("trailing slash") << QByteArray("/a/b/") << QByteArrayList{"/a/b", "/a", ""};
        QTest::newRow("root") << QByteArray("/") << QByteArrayList{""};
        // A ".." component voids the whole path, so the walk visits no level at all and can't
        // leave the hierarchy.
        QTest::newRow("climbs out") << QByteArray("/../../a") << QByteArrayList{};
        // Refused as well, although it would resolve to a folder inside: the path is not
        // normalised.
        QTest::newRow("climbs inside") << QByteArray("/a/../b") << QByteArrayList{};
        // Only a component that is exactly ".." is refused; dots within a longer name are ordinary
        // characters.
        QTest::newRow("dots in a name")
            << QByteArray("/a..b/..c") << QByteArrayList{"/a..b/..c", "/a..b", ""};
        QTest::newRow("relative") << QByteArray("a/b") << QByteArrayList{};
        QTest::newRow("empty") << QByteArray() << QByteArrayList{};
    }
    void cgroupLevels()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArrayList, levels);
        QByteArrayList visited;
        // cgroupStart() gives the first level or nothing for an unusable path, and cgroupParent()
        // shortens it step by step. The empty root is still visited; its parent is absent, which
        // ends the loop.
        for (auto level = cgroupStart(view(path)); level; level = cgroupParent(*level)) {
            visited << orNoneText(level);
            // Stops the test if cgroupParent() ever fails to come to an end. The longest row has
            // three levels, so 10 leaves ample room.
            QVERIFY(visited.size() <= 10);
        }
        QCOMPARE(visited, levels);
    }

    void memoryLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<quint64>("limit");
        QTest::addColumn<bool>("valid");
        QTest::newRow("bytes") << QByteArray("1073741824\n") << quint64(1073741824) << true;
        // "max" is a valid result with the largest value, not an absent one, so callers can tell
        // no limit from an unreadable file.
        QTest::newRow("max is no limit") << QByteArray("max\n") << kMax << true;
        // 2^63 - 4096 is passed on as an ordinary number. It is roomUnderLimit() that discards
        // such a limit, by comparing it with MemTotal.
        QTest::newRow("v1 unlimited")
            << QByteArray("9223372036854771712\n") << quint64(9223372036854771712ULL) << true;
        QTest::newRow("maximum") << QByteArray("maximum\n") << quint64(0) << false;
        QTest::newRow("negative") << QByteArray("-1\n") << quint64(0) << false;
        QTest::newRow("two numbers") << QByteArray("12 34\n") << quint64(0) << false;
        QTest::newRow("empty") << QByteArray() << quint64(0) << false;
    }
    void memoryLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(quint64, limit);
        QFETCH(bool, valid);
        const auto parsed = parseMemoryLimit(view(text));
        QCOMPARE(parsed.has_value(), valid);
        // Invalid rows hold a placeholder 0 in the limit column, and reading an empty optional
        // would be undefined.
        if (valid)
            QCOMPARE(*parsed, limit);
    }

    void count_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("with line feed") << QByteArray("32768\n") << qint64(32768);
        QTest::newRow("blanks around") << QByteArray("  7 \t\n") << qint64(7);
        QTest::newRow("zero") << QByteArray("0\n") << qint64(0);
        QTest::newRow("largest signed")
            << QByteArray("9223372036854775807") << qint64(9223372036854775807LL);
        // 2^64, the first value that no longer fits; it must be refused, not wrapped to 0.
        QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551616\n") << kNone;
        QTest::newRow("sign") << QByteArray("+5\n") << kNone;
        QTest::newRow("letters") << QByteArray("12k\n") << kNone;
        // The word is accepted by parseMemoryLimit() only; a plain count has no such meaning for
        // it.
        QTest::newRow("max is no count") << QByteArray("max\n") << kNone;
        QTest::newRow("blank only") << QByteArray(" \n") << kNone;
        QTest::newRow("empty") << QByteArray() << kNone;
    }
    void count()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, count);
        QCOMPARE(orNone(parseCount(view(text))), count);
    }

    // Compared as an optional outside the table, since orNone() would turn this value into -1, the
    // same as kNone.
    void countUpTo64Bits() { QCOMPARE(parseCount("18446744073709551615\n"), std::optional(kMax)); }

    void fileNr_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("allocated");
        QTest::addColumn<quint64>("unused");
        QTest::addColumn<quint64>("max");
        QTest::newRow("kernel layout")
            << QByteArray("2304\t0\t9223372036854775807\n") << true << quint64(2304) << quint64(0)
            << quint64(9223372036854775807ULL);
        QTest::newRow("blanks") << QByteArray(" 500 9 1000") << true << quint64(500) << quint64(9)
                                << quint64(1000);
        QTest::newRow("two fields")
            << QByteArray("1\t2\n") << false << quint64(0) << quint64(0) << quint64(0);
        // Exactly three numbers are required; a surplus field voids the line just as a missing one
        // does.
        QTest::newRow("four fields")
            << QByteArray("1 2 3 4\n") << false << quint64(0) << quint64(0) << quint64(0);
        QTest::newRow("letters") << QByteArray("a b c\n") << false << quint64(0) << quint64(0)
                                 << quint64(0);
        QTest::newRow("empty") << QByteArray() << false << quint64(0) << quint64(0) << quint64(0);
    }
    void fileNr()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        const auto handles = parseFileNr(view(text));
        QCOMPARE(handles.has_value(), valid);
        // There is nothing to compare in an invalid row, and the handles must not be dereferenced.
        if (!valid)
            return;
        QTEST(quint64(handles->allocated), "allocated");
        QTEST(quint64(handles->unused), "unused");
        QTEST(quint64(handles->max), "max");
    }

    void loadAvgThreads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("threads");
        // The thread total is the number after the slash in the fourth field: "1/227" gives 227.
        QTest::newRow("kernel layout") << QByteArray("0.01 0.03 0.00 1/227 6832\n") << qint64(227);
        QTest::newRow("busy") << QByteArray("12.50 8.00 4.25 14/30000 99999") << qint64(30000);
        QTest::newRow("no slash") << QByteArray("0.01 0.03 0.00 1227 6832\n") << kNone;
        // The total is readable here, but half a pair is not trusted and the whole field is
        // refused.
        QTest::newRow("no running count") << QByteArray("0.01 0.03 0.00 /227 6832\n") << kNone;
        QTest::newRow("no total") << QByteArray("0.01 0.03 0.00 1/ 6832\n") << kNone;
        QTest::newRow("letters") << QByteArray("0.01 0.03 0.00 1/x 6832\n") << kNone;
        QTest::newRow("too few fields") << QByteArray("0.01 0.03\n") << kNone;
        QTest::newRow("empty") << QByteArray() << kNone;
    }
    void loadAvgThreads()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, threads);
        QCOMPARE(orNone(parseLoadAvgThreads(view(text))), threads);
    }

    void freeShare_data()
    {
        QTest::addColumn<quint64>("used");
        QTest::addColumn<quint64>("capacity");
        QTest::addColumn<int>("share"); // -1: no share
        QTest::newRow("empty pool") << quint64(0) << quint64(100) << 100;
        QTest::newRow("full pool") << quint64(100) << quint64(100) << 0;
        // Usage above the capacity is held at 0; an unsigned 100 - 150 would wrap to a huge free
        // amount.
        QTest::newRow("more used than there is") << quint64(150) << quint64(100) << 0;
        // (1000 - 491) / 1000 is 50.9 percent, and the fraction is cut off, not rounded.
        QTest::newRow("50.9 rounds down") << quint64(491) << quint64(1000) << 50;
        // Cutting also means that 100 is not reported once anything is used.
        QTest::newRow("99.9 rounds down") << quint64(1) << quint64(1000) << 99;
        QTest::newRow("two thirds") << quint64(1) << quint64(3) << 66;
        QTest::newRow("exact percent") << quint64(20) << quint64(100) << 80;
        // The free part times 100 exceeds 64 bits here, so the share can't be computed by simply
        // multiplying first.
        QTest::newRow("file-max of the kernel")
            << quint64(2304) << quint64(9223372036854775807ULL) << 99;
        QTest::newRow("half of 64 bits") << kMax / 2 << kMax << 50;
        QTest::newRow("one of 64 bits used") << quint64(1) << kMax << 99;
        QTest::newRow("nothing of 64 bits used") << quint64(0) << kMax << 100;
        QTest::newRow("all but one of 64 bits") << kMax - 1 << kMax << 0;
        // Without a capacity there is nothing to divide by: the share is absent, which differs
        // from the 0 of a full pool.
        QTest::newRow("no capacity") << quint64(0) << quint64(0) << -1;
    }
    void freeShare()
    {
        QFETCH(quint64, used);
        QFETCH(quint64, capacity);
        QFETCH(int, share);
        // The namespace is spelled out because the slot of the same name hides the function inside
        // this class.
        const auto computed = platform::linux_readings::freeShare(used, capacity);
        QCOMPARE(computed ? int(*computed) : -1, share);
    }

    void roomUnderLimit_data()
    {
        QTest::addColumn<quint64>("limit");
        QTest::addColumn<quint64>("usage");
        QTest::addColumn<qint64>("memTotal"); // -1: unknown
        QTest::addColumn<qint64>("room");     // -1: the limit counts as none
        QTest::newRow("room left") << quint64(1000) << quint64(300) << qint64(4000) << qint64(700);
        // 1000 - 1200 would wrap in unsigned arithmetic; the room is 0 instead.
        QTest::newRow("usage above limit")
            << quint64(1000) << quint64(1200) << qint64(4000) << qint64(0);
        // A limit that is not below the machine's memory restricts nothing, and equality already
        // counts as that.
        QTest::newRow("limit at MemTotal") << quint64(4000) << quint64(0) << qint64(4000) << kNone;
        QTest::newRow("limit above MemTotal")
            << quint64(5000) << quint64(0) << qint64(4000) << kNone;
        QTest::newRow("max") << kMax << quint64(10) << qint64(4000) << kNone;
        // With no total to compare against, the limit is taken at its word: 1000 - 10 = 990.
        QTest::newRow("MemTotal unknown") << quint64(1000) << quint64(10) << kNone << qint64(990);
    }
    void roomUnderLimit()
    {
        QFETCH(quint64, limit);
        QFETCH(quint64, usage);
        QFETCH(qint64, memTotal);
        QFETCH(qint64, room);
        const auto total = memTotal < 0 ? std::nullopt : std::optional(std::uint64_t(memTotal));
        QCOMPARE(orNone(platform::linux_readings::roomUnderLimit(limit, usage, total)), room);
    }

    // Absent shares are skipped and the lowest known one wins. If none is known the result is 0,
    // not an absent value.
    void lowestShare()
    {
        QCOMPARE(platform::linux_readings::lowestShare({80u, 50u, 70u}), 50u);
        QCOMPARE(platform::linux_readings::lowestShare({std::nullopt, 70u, std::nullopt}), 70u);
        QCOMPARE(platform::linux_readings::lowestShare({100u, 0u}), 0u);
        QCOMPARE(platform::linux_readings::lowestShare({std::nullopt, std::nullopt}), 0u);
    }

    void memoryFreeShare_data()
    {
        QTest::addColumn<quint64>("free");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("percent");
        const quint64 mib = 1024 * 1024;
        QTest::newRow("no limit: against MemTotal") << 8 * mib << 16 * mib << kNone << 50;
        // The smaller of limit and total is the base: 15 of 200 MiB is 7.5 percent, cut to 7.
        // Against the 16000 MiB total it would be 0.
        QTest::newRow("200 MiB limit, 185 MiB used")
            << 15 * mib << 16000 * mib << qint64(200 * mib) << 7;
        // The base is capped at 16 MiB, so 8 MiB free is 50 percent, not the 25 that 32 MiB would
        // give.
        QTest::newRow("limit above MemTotal counts as MemTotal")
            << 8 * mib << 16 * mib << qint64(32 * mib) << 50;
        QTest::newRow("limit at MemTotal") << 4 * mib << 16 * mib << qint64(16 * mib) << 25;
        // 300 of 200 MiB would be 150 percent; the share stops at 100.
        QTest::newRow("more free than the limit holds")
            << 300 * mib << 16000 * mib << qint64(200 * mib) << 100;
        QTest::newRow("nothing free under the limit") << quint64(0) << 16 * mib << qint64(mib) << 0;
        QTest::newRow("no memory at all") << quint64(0) << quint64(0) << kNone << -1;
        // A limit of 0 gives a share of 0, whereas a total of 0 in the row above gives none.
        QTest::newRow("a limit of 0 leaves nothing") << quint64(0) << 16 * mib << qint64(0) << 0;
        // kMax / 4 is cut to 2^62 - 1, which leaves 3 * 2^62 free, just over 75 percent.
        // Multiplying that by 100 would not fit in 64 bits.
        QTest::newRow("64-bit total") << kMax - kMax / 4 << kMax << kNone << 75;
    }
    void memoryFreeShare()
    {
        QFETCH(quint64, free);
        QFETCH(quint64, total);
        QFETCH(qint64, limit);
        QFETCH(int, percent);
        // Only kNone becomes an absent limit; 0 has to get through as a real one for the row that
        // tests it.
        const auto share = platform::linux_readings::memoryFreeShare(
            free, total, limit == kNone ? std::nullopt : std::optional<std::uint64_t>(limit));
        QCOMPARE(share ? int(*share) : -1, percent);
    }
};

QTEST_GUILESS_MAIN(LinuxParseTest)
#include "tst_linux_parse.moc"
