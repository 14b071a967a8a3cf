// The calls the Linux readings make to the kernel, counted through the file tree: one reading
// of each file per readout, one sample of the memory files for all of a readout's readings, and
// cgroup files that do not exist asked for again only after the process's cgroups change.
#include "fakes/fake_system.h"
#include "platform/system/linux/file_tree.h"
#include "platform/system/linux/linux_system.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using Call = platform::linux_readings::FileTree::Call;

namespace {

const QString kTrees = QStringLiteral(LUMIRETT_TEST_DATA "/linux/");

// The calls made, by the file's path under the root.
struct CallLog {
    struct Entry {
        Call::Kind kind;
        QString path;
        bool succeeded;
    };
    QList<Entry> entries;

    void record(const Call& call)
    {
        entries.append({call.kind, QString::fromUtf8(call.path.data(), qsizetype(call.path.size())),
                        call.succeeded});
    }
    int count(Call::Kind kind, const QString& path) const
    {
        return int(std::count_if(entries.begin(), entries.end(), [&](const Entry& entry) {
            return entry.kind == kind && entry.path == path;
        }));
    }
    int reads(const QString& path) const { return count(Call::Kind::Read, path); }
    int opens(const QString& path) const { return count(Call::Kind::Open, path); }
    int failed() const
    {
        return int(std::count_if(entries.begin(), entries.end(),
                                 [](const Entry& entry) { return !entry.succeeded; }));
    }
    // The failed calls for meminfo and the cgroup files.
    int failedForMemory() const
    {
        return int(std::count_if(entries.begin(), entries.end(), [](const Entry& entry) {
            return !entry.succeeded
                   && (entry.path == QLatin1String("proc/meminfo")
                       || entry.path == QLatin1String("proc/self/cgroup")
                       || entry.path.startsWith(QLatin1String("sys/fs/cgroup/")));
        }));
    }
    // The paths read more than once.
    QStringList readTwice() const
    {
        QStringList twice;
        for (const Entry& entry : entries)
            if (entry.kind == Call::Kind::Read && reads(entry.path) > 1
                && !twice.contains(entry.path))
                twice.append(entry.path);
        return twice;
    }
};

// A Linux system on the tree at `root`, with its calls logged.
struct Observed {
    CallLog log;
    std::unique_ptr<platform::System> os;

    explicit Observed(const QString& root)
    {
        platform::LinuxReadingOptions options;
        options.observe = [this](const Call& call) { log.record(call); };
        os = platform::makeLinuxSystem(root, std::make_unique<fakes::FakeProcessor>(),
                                       std::move(options));
    }
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;
};

// The machine's own system as the program builds it, on a fixture tree.
struct Shipped : Observed {
    platform::System* system = os.get();

    explicit Shipped(const QString& root) : Observed(root) {}

    // A readout's calls in a turn of the event loop of their own, as the readout's timer runs
    // them: the free memory, the resources for each of the faces' tests, the free memory again
    // for the change. Gives the readout's calls.
    CallLog readout()
    {
        testing::finishTurn();
        log = {};
        system->freeSpace();
        for (int test = 0; test < 4; ++test)
            system->freeSystemResources();
        system->freeSpace();
        return log;
    }
};

void write(const QString& path, const QByteArray& text)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), qint64(text.size()));
}

} // namespace

class KernelCallsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each file once per readout, meminfo among them; the cgroup files that the tree lacks
    // are asked for in the first readout only. A tree with every file of the machine's shows
    // no failed call at all after that. Most trees lack the resources' files, which a machine
    // always has, so only the memory files' calls are counted there. A tree without a cgroup
    // file shows the one failure left: proc/self/cgroup itself, which tells of any cgroup
    // change, is asked for at every readout.
    void oneReadingOfEachFilePerReadout_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<bool>("wholeTree");
        QTest::addColumn<int>("absentAtFirst");
        QTest::addColumn<int>("failedLater");
        QTest::newRow("v1 host, every file") << "v1_host" << true << 1 << 0;
        QTest::newRow("v1 limit, the v2 root listed") << "v1_limit" << false << 1 << 0;
        QTest::newRow("v1 container: two levels missing") << "v1_container_root" << false << 2 << 0;
        QTest::newRow("v2 limit on the process's cgroup") << "v2_limit" << false << 1 << 0;
        QTest::newRow("v2 limit on a parent") << "v2_parent" << false << 1 << 0;
        QTest::newRow("v1 and v2 limits") << "limit_at_total" << false << 2 << 0;
        QTest::newRow("usage unreadable") << "limit_without_usage" << false << 1 << 0;
        QTest::newRow("no cgroup file") << "resources" << true << 1 << 1;
    }
    void oneReadingOfEachFilePerReadout()
    {
        QFETCH(QString, tree);
        QFETCH(bool, wholeTree);
        QFETCH(int, absentAtFirst);
        QFETCH(int, failedLater);
        Shipped shipped(kTrees + tree);
        for (int readout = 0; readout < 3; ++readout) {
            const CallLog calls = shipped.readout();
            QCOMPARE(calls.reads(QStringLiteral("proc/meminfo")), 1);
            QCOMPARE(calls.readTwice(), QStringList());
            QCOMPARE(wholeTree ? calls.failed() : calls.failedForMemory(),
                     readout == 0 ? absentAtFirst : failedLater);
        }
    }

    // The readings of one turn of the event loop get one sample of the memory files and its
    // resources figure, whatever kind and however many they are; the first reading after the
    // loop has been about to wait takes a new sample. Steps: F a free-memory reading, R a
    // resources reading, | the end of a turn.
    void readingsShareTheMemoryFiles_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("memoryReads");
        QTest::addColumn<int>("resourcesReads");
        QTest::newRow("free memory, then resources") << "F R" << 1 << 1;
        QTest::newRow("resources, then free memory") << "R F" << 1 << 1;
        QTest::newRow("a readout's calls") << "F R R R R F" << 1 << 1;
        QTest::newRow("two readouts") << "F R R R R F | F R R R R F" << 2 << 2;
        QTest::newRow("free memory twice") << "F F" << 1 << 0;
        QTest::newRow("resources twice") << "R R" << 1 << 1;
        QTest::newRow("each turn reads anew") << "F | R | F R" << 3 << 2;
        QTest::newRow("a turn ends between the calls") << "F R | R F" << 2 << 2;
        QTest::newRow("turns without readings") << "| F | | F |" << 2 << 0;
    }
    void readingsShareTheMemoryFiles()
    {
        QFETCH(QString, steps);
        QFETCH(int, memoryReads);
        QFETCH(int, resourcesReads);
        // A tree with every file the readings read, a memory limit file on each level.
        Observed observed(kTrees + QStringLiteral("v1_host"));
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("F"))
                observed.os->freeSpace();
            else if (step == QLatin1String("R"))
                observed.os->freeSystemResources();
            else
                testing::finishTurn();
        }
        QCOMPARE(observed.log.reads(QStringLiteral("proc/meminfo")), memoryReads);
        QCOMPARE(observed.log.reads(QStringLiteral("proc/self/cgroup")), memoryReads);
        QCOMPARE(observed.log.reads(
                     QStringLiteral("sys/fs/cgroup/memory/jobs/lumirett/memory.limit_in_bytes")),
                 memoryReads);
        QCOMPARE(observed.log.reads(QStringLiteral("proc/sys/fs/file-nr")), resourcesReads);
        QCOMPARE(observed.log.reads(QStringLiteral("proc/loadavg")), resourcesReads);
    }

    // Shared or not, the readings are those of a system that reads everything afresh.
    void sharedReadingsGiveTheFreshValues_data()
    {
        QTest::addColumn<QString>("tree");
        const QStringList trees = QDir(kTrees).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(trees.size() >= 20);
        for (const QString& tree : trees)
            QTest::newRow(qPrintable(tree)) << tree;
        QTest::newRow("does-not-exist") << QStringLiteral("does-not-exist");
    }
    void sharedReadingsGiveTheFreshValues()
    {
        QFETCH(QString, tree);
        // A system of its own for each reading reads everything afresh.
        const auto fresh = [&tree] {
            return platform::makeLinuxSystem(kTrees + tree,
                                             std::make_unique<fakes::FakeProcessor>());
        };
        const quint64 freeSpace = fresh()->freeSpace();
        const unsigned resources = fresh()->freeSystemResources();
        Observed shared(kTrees + tree);
        QCOMPARE(quint64(shared.os->freeSpace()), freeSpace);
        QCOMPARE(shared.os->freeSystemResources(), resources);
        Observed other(kTrees + tree);
        QCOMPARE(other.os->freeSystemResources(), resources);
        QCOMPARE(quint64(other.os->freeSpace()), freeSpace);
    }

    // A process in cgroup "a", whose limit file is missing at first: the file is not asked for
    // while the process stays there, even once it exists; a move to "b" asks for every cgroup
    // file again, and b's limit is found; back in "a", so is a's.
    void absentCgroupFileAskedAgainAfterACgroupChange_data()
    {
        QTest::addColumn<QString>("cgroupLine");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("limitFile");
        QTest::addColumn<QString>("usageFile");
        QTest::newRow("v2") << "0::/%1"
                            << "sys/fs/cgroup/%1/"
                            << "memory.max"
                            << "memory.current";
        QTest::newRow("v1") << "4:memory:/%1"
                            << "sys/fs/cgroup/memory/%1/"
                            << "memory.limit_in_bytes"
                            << "memory.usage_in_bytes";
    }
    void absentCgroupFileAskedAgainAfterACgroupChange()
    {
        QFETCH(QString, cgroupLine);
        QFETCH(QString, folder);
        QFETCH(QString, limitFile);
        QFETCH(QString, usageFile);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const auto at = [&root](const QString& path) { return root.filePath(path); };
        const auto moveTo = [&](const char* cgroup) {
            write(at(QStringLiteral("proc/self/cgroup")), cgroupLine.arg(cgroup).toLatin1() + '\n');
        };
        const auto limit = [&](const char* cgroup, quint64 limitBytes, quint64 usageBytes) {
            write(at(folder.arg(cgroup) + limitFile), QByteArray::number(limitBytes) + '\n');
            write(at(folder.arg(cgroup) + usageFile), QByteArray::number(usageBytes) + '\n');
        };
        write(at(QStringLiteral("proc/meminfo")),
              "MemTotal: 16000000 kB\nMemFree: 1 kB\nMemAvailable: 8000000 kB\n");
        write(at(QStringLiteral("proc/loadavg")), "0.00 0.01 0.05 2/300 1234\n");
        write(at(QStringLiteral("proc/sys/fs/file-nr")), "500\t9\t1000\n");
        write(at(QStringLiteral("proc/sys/kernel/threads-max")), "1000\n");
        write(at(QStringLiteral("proc/sys/kernel/pid_max")), "32768\n");
        QVERIFY(QDir().mkpath(at(folder.arg(QStringLiteral("a")))));
        moveTo("a");
        const QString limitOfA = folder.arg(QStringLiteral("a")) + limitFile;
        constexpr quint64 kAvailable = 8000000ULL * 1024;

        Shipped shipped(root.path());
        QCOMPARE(shipped.system->freeSpace(), kAvailable);
        QCOMPARE(shipped.log.opens(limitOfA), 1);
        QVERIFY(shipped.log.failed() > 0);

        limit("a", 1ULL << 30, 1ULL << 28);
        for (int readout = 0; readout < 2; ++readout) {
            const CallLog calls = shipped.readout();
            QCOMPARE(shipped.system->freeSpace(), kAvailable);
            QCOMPARE(calls.opens(limitOfA), 0);
            QCOMPARE(calls.failed(), 0);
        }

        limit("b", 1ULL << 29, 1ULL << 27);
        moveTo("b");
        CallLog calls = shipped.readout();
        QCOMPARE(shipped.system->freeSpace(), (1ULL << 29) - (1ULL << 27));
        QCOMPARE(calls.reads(folder.arg(QStringLiteral("b")) + limitFile), 1);
        QCOMPARE(shipped.readout().failed(), 0);

        moveTo("a");
        calls = shipped.readout();
        QCOMPARE(shipped.system->freeSpace(), (1ULL << 30) - (1ULL << 28));
        QCOMPARE(calls.reads(limitOfA), 1);
        QCOMPARE(shipped.readout().failed(), 0);
    }

    // Remembered or asked again: a file that does not exist, one behind a path through a
    // file (not a directory), and one that can't be opened for another reason (a loop of
    // links), each put in place after the first read.
    void absentFilesRemembered_data()
    {
        using IfAbsent = platform::linux_readings::FileTree::IfAbsent;
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<IfAbsent>("ifAbsent");
        QTest::addColumn<bool>("foundLater");
        QTest::addColumn<int>("opens");
        QTest::newRow("missing, asked again") << "" << IfAbsent::AskAgain << true << 2;
        QTest::newRow("missing, remembered") << "" << IfAbsent::Remember << false << 1;
        QTest::newRow("not a directory, remembered") << "file" << IfAbsent::Remember << false << 1;
        QTest::newRow("link loop, asked again") << "loop" << IfAbsent::Remember << true << 2;
    }
    void absentFilesRemembered()
    {
        using IfAbsent = platform::linux_readings::FileTree::IfAbsent;
        QFETCH(QString, blocker);
        QFETCH(IfAbsent, ifAbsent);
        QFETCH(bool, foundLater);
        QFETCH(int, opens);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("sys"))));
        const QString folder = root.filePath(QStringLiteral("sys/d"));
        if (blocker == QLatin1String("file"))
            write(folder, "not a directory");
        else if (blocker == QLatin1String("loop"))
            QVERIFY(QFile::link(folder, folder));
        CallLog log;
        const platform::linux_readings::FileTree tree(
            root.path(), [&log](const Call& call) { log.record(call); });
        std::vector<char> buffer(64);
        QVERIFY(!tree.read({"sys/d/f"}, buffer, ifAbsent));

        QFile::remove(folder);
        write(folder + QStringLiteral("/f"), "text");
        QCOMPARE(tree.read({"sys/d/f"}, buffer, ifAbsent).has_value(), foundLater);
        QCOMPARE(log.opens(QStringLiteral("sys/d/f")), opens);

        // Forgetting elsewhere keeps what is known; forgetting the folder asks again.
        tree.forgetUnder("proc/");
        QCOMPARE(tree.read({"sys/d/f"}, buffer, ifAbsent).has_value(), foundLater);
        tree.forgetUnder("sys/");
        QVERIFY(tree.read({"sys/d/f"}, buffer, ifAbsent));
    }

    // Forgetting a folder closes its kept files, which are opened again at the next read, and
    // keeps the others open.
    void forgettingAFolderClosesItsFiles()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        write(root.filePath(QStringLiteral("sys/a")), "a");
        write(root.filePath(QStringLiteral("proc/b")), "b");
        CallLog log;
        const platform::linux_readings::FileTree tree(
            root.path(), [&log](const Call& call) { log.record(call); });
        std::vector<char> buffer(64);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(tree.read({"sys/a"}, buffer));
            QVERIFY(tree.read({"proc/b"}, buffer));
            tree.forgetUnder("sys/");
        }
        QCOMPARE(log.opens(QStringLiteral("sys/a")), 2);
        QCOMPARE(log.opens(QStringLiteral("proc/b")), 1);
        QCOMPARE(log.reads(QStringLiteral("proc/b")), 2);
    }
};

QTEST_GUILESS_MAIN(KernelCallsTest)
#include "tst_kernel_calls.moc"
