// The Linux system against fixture trees of /proc and /sys, and its readings on this machine.
#include "fakes/fake_system.h"
#include "platform/system/linux/file_tree.h"
#include "platform/system/linux/linux_system.h"
#include "support/environment.h"
#include "support/event_loop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks what a Linux system reports about memory, resources, flags, processor and directories.
// Most tests give it a root directory to read in place of `/`, either a stored tree found by
// `fixture` or a temporary one filled by the test, so the expected numbers are fixed. Others ask
// the real machine and can check only bounds and form. The file reader beneath is also tested
// alone for buffer growth and its length ceiling. Systems over a chosen root get a fake processor,
// so those readings do not depend on the CPU.
std::unique_ptr<platform::System> fixture(const QString& name)
{
    return platform::makeLinuxSystem(QStringLiteral(LUMIRETT_TEST_DATA "/linux/") + name,
                                     std::make_unique<fakes::FakeProcessor>());
}

constexpr quint64 kMemAvailable = 8192000ULL * 1024; // of the fixtures' common meminfo

// The process's descriptors that name a file under `root`.
QList<int> descriptorsUnder(const QString& root)
{
    // Link targets in `/proc/self/fd` are resolved paths, so the root is resolved too before
    // comparing. The closing slash keeps a sibling out: without it `linux/resources` would also
    // match files under `linux/resources_partial`.
    const QString prefix = QFileInfo(root).canonicalFilePath() + QLatin1Char('/');
    QList<int> found;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString& entry : descriptors.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(entry));
        if (target.startsWith(prefix))
            found.append(entry.toInt());
    }
    return found;
}

// Carries both readings out of the worker thread in `fifosGiveTheDefinedValues` as one result.
struct MemoryReadings {
    quint64 freeSpace = 0;
    unsigned resources = 0;
};

} // namespace

// Qt Test runs the private slots as tests; a slot ending in `_data` fills the table for the slot
// of the same name, which then runs once per row. The class has no fields, so nothing carries over
// from test to test through it.
class LinuxSystemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The readings of one turn of the event loop give the free memory and the resources of one
    // sample, whatever the files say meanwhile; the next turn reads the files anew.
    void readingsOfOneTurnReadTheFilesOnce()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("proc"))));
        // Rewrites the file in place, so a descriptor that is already open on it sees the new
        // text. MemFree is a mere 1 kB, so a reading taken from the wrong line would show at once.
        // A QVERIFY failing in here leaves the lambda only, not the test.
        const auto writeMeminfo = [&root](quint64 availableKb) {
            QFile file(root.filePath(QStringLiteral("proc/meminfo")));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QStringLiteral("MemTotal: 16000000 kB\nMemFree: 1 kB\nMemAvailable: %1 kB\n")
                           .arg(availableKb)
                           .toLatin1());
        };
        writeMeminfo(8000000);
        const auto system =
            platform::makeLinuxSystem(root.path(), std::make_unique<fakes::FakeProcessor>());
        // 8000000 of 16000000 kB is 50 percent; after the rewrite, 4000000 of 16000000 kB is 25.
        QCOMPARE(system->freeSpace(), quint64(8000000) * 1024);
        QCOMPARE(system->freeSystemResources(), 50u);
        writeMeminfo(4000000);
        QCOMPARE(system->freeSpace(), quint64(8000000) * 1024);
        QCOMPARE(system->freeSystemResources(), 50u);
        testing::finishTurn();
        // Asked in the opposite order from the first turn, so the new sample is seen to be taken
        // whichever reading comes first.
        QCOMPARE(system->freeSystemResources(), 25u);
        QCOMPARE(system->freeSpace(), quint64(4000000) * 1024);
    }

    // Each tree's free memory and resources, each from a system of its own.
    void memoryReadings_data()
    {
        QTest::addColumn<QString>("tree");
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<uint>("percent");
        constexpr quint64 kSmallAvailable = 800000ULL * 1024; // of the resources trees' meminfo
        QTest::newRow("MemAvailable without cgroup") << "plain" << kMemAvailable << 50u;
        // A limit of 1 GiB less 256 MiB used leaves 768 MiB, and 768 of 1024 is 75 percent.
        QTest::newRow("v2 limit below MemAvailable: room wins, against the limit")
            << "v2_limit" << quint64(1073741824 - 268435456) << 75u;
        // The bytes stay at MemAvailable because it is the smaller, yet the percentage is taken
        // against the limit: 65, where the plain tree gives 50 for the same bytes.
        QTest::newRow("v2 room above MemAvailable, against the limit")
            << "v2_roomy" << kMemAvailable << 65u;
        QTest::newRow("v2 max everywhere") << "v2_max" << kMemAvailable << 50u;
        QTest::newRow("v2 limit on a parent")
            << "v2_parent" << quint64(536870912 - 134217728) << 75u;
        QTest::newRow("v1 limit on a hybrid host")
            << "v1_limit" << quint64(2147483648 - 1610612736) << 25u;
        // A reader that stopped after 4 KiB would miss the line that names the limit. With it, 1
        // GiB less 768 MiB leaves 256 MiB, or 25 percent.
        QTest::newRow("v2 limit on the last line of a cgroup file over 4 KiB")
            << "hybrid_long_cgroup" << quint64(1073741824 - 805306368) << 25u;
        QTest::newRow("v1 limit at the root of a container's mount")
            << "v1_container_root" << quint64(1073741824 - 805306368) << 25u;
        QTest::newRow("limits at and above MemTotal count as none")
            << "limit_at_total" << kMemAvailable << 50u;
        // A plain unsigned subtraction of usage from limit would wrap to a huge number here; the
        // expected room is zero.
        QTest::newRow("usage above the limit") << "over_limit" << quint64(0) << 0u;
        QTest::newRow("limit without readable usage is left out")
            << "limit_without_usage" << kMemAvailable << 50u;
        // 15 MiB of 200 MiB is 7.5 percent, and the fraction is dropped rather than rounded up.
        QTest::newRow("v2 limit of 200 MiB, 185 MiB used")
            << "v2_limit_200" << quint64(15728640) << 7u;
        QTest::newRow("v1 limit of 200 MiB, 185 MiB used")
            << "v1_limit_200" << quint64(15728640) << 7u;
        // The scarcest resource decides: 50.9 is below 70 and 80, and is cut to 50. The free bytes
        // still speak of memory alone.
        QTest::newRow("lowest of memory 80, files 50.9, tasks 70")
            << "resources" << kSmallAvailable << 50u;
        QTest::newRow("files missing, tasks against pid_max")
            << "resources_partial" << kSmallAvailable << 60u;
        // A missing source is left out of the minimum instead of counting as zero. Only when no
        // source remains, as in the rows below, does the percentage fall to 0.
        QTest::newRow("only files, against the kernel's file-max")
            << "resources_files_only" << quint64(0) << 99u;
        QTest::newRow("no meminfo") << "no_meminfo" << quint64(0) << 0u;
        QTest::newRow("every file malformed") << "malformed" << quint64(0) << 0u;
        QTest::newRow("no files at all") << "does-not-exist" << quint64(0) << 0u;
    }
    void memoryReadings()
    {
        QFETCH(QString, tree);
        // The casts match the column types exactly, as QTEST requires.
        QTEST(quint64(fixture(tree)->freeSpace()), "bytes");
        QTEST(uint(fixture(tree)->freeSystemResources()), "percent");
    }

    // Files of every length are read whole into a buffer that starts small, grows and stays
    // grown; a file beyond the longest text gives nothing.
    void filesAreReadWhole_data()
    {
        using platform::linux_readings::FileTree;
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("firstBuffer");
        QTest::addColumn<bool>("read");
        QTest::newRow("empty") << 0 << 4096 << true;
        QTest::newRow("one byte") << 1 << 4096 << true;
        QTest::newRow("one short of the buffer") << 4095 << 4096 << true;
        // A full buffer does not by itself show that the file has ended, so this length and its
        // two neighbours probe the end check.
        QTest::newRow("exactly the buffer") << 4096 << 4096 << true;
        QTest::newRow("one beyond the buffer") << 4097 << 4096 << true;
        // Growth by doubling alone would never leave a size of 0.
        QTest::newRow("from an empty buffer") << 10000 << 0 << true;
        QTest::newRow("from a tiny buffer") << 10000 << 3 << true;
        QTest::newRow("one short of the longest") << int(FileTree::kMaxText) - 1 << 4096 << true;
        // The ceiling itself is already refused: the longest text that can be read is one byte
        // shorter, as in the row above.
        QTest::newRow("the longest fills the buffer") << int(FileTree::kMaxText) << 4096 << false;
    }
    void filesAreReadWhole()
    {
        QFETCH(int, length);
        QFETCH(int, firstBuffer);
        QFETCH(bool, read);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The letters repeat every 26 bytes, which does not divide 4096 (157 * 26 + 14). A block
        // of 4096 bytes lost or read twice therefore shifts the letters after it and fails the
        // comparison.
        QByteArray text(length, '\0');
        for (int i = 0; i < length; ++i)
            text[i] = char('a' + i % 26);
        QFile file(root.filePath(QStringLiteral("text")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), qint64(length));
        // Closing writes out what QFile still holds, so the reader finds the full length.
        file.close();

        const platform::linux_readings::FileTree tree(root.path());
        std::vector<char> buffer(static_cast<std::size_t>(firstBuffer));
        const auto first = tree.read({"text"}, buffer);
        QCOMPARE(first.has_value(), read);
        if (!read) {
            // A text too long to read keeps no memory of its size.
            QVERIFY(buffer.size() <= 4096);
            return;
        }
        QCOMPARE(QByteArray(first->data(), qsizetype(first->size())), text);
        // The next reading of the same file needs no larger buffer.
        const char* const storage = buffer.data();
        const auto again = tree.read({"text"}, buffer);
        QVERIFY(again);
        QCOMPARE(QByteArray(again->data(), qsizetype(again->size())), text);
        // The same address means that the second reading did not reallocate the vector.
        QCOMPARE(buffer.data(), storage);
    }

    // A kernel file named by a link to a device without end: the reading ends with the defined
    // value instead of filling the memory.
    void fileWithoutEndGivesTheDefinedValue()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("proc"))));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"),
                            root.filePath(QStringLiteral("proc/meminfo"))));
        const auto system =
            platform::makeLinuxSystem(root.path(), std::make_unique<fakes::FakeProcessor>());
        QCOMPARE(system->freeSpace(), quint64(0));
        QCOMPARE(system->freeSystemResources(), 0u);
    }

    // The kept descriptors of the kernel files neither block nor reach a program started later.
    void kernelFilesOpenWithoutBlocking()
    {
        const QString root = QStringLiteral(LUMIRETT_TEST_DATA "/linux/resources");
        const auto system = fixture(QStringLiteral("resources"));
        // A reading comes before the count, so files opened on first use are included. The count
        // covers the whole process: another living system over this tree would raise it above 5.
        QCOMPARE(system->freeSystemResources(), 50u);
        const QList<int> kept = descriptorsUnder(root);
        // meminfo, file-nr, loadavg, threads-max and pid_max; the tree has no cgroup file.
        QCOMPARE(kept.size(), 5);
        for (const int fd : kept) {
            // O_NONBLOCK is a status flag of the open file and FD_CLOEXEC a flag of the
            // descriptor, hence two different queries.
            QVERIFY(fcntl(fd, F_GETFL) & O_NONBLOCK);
            QVERIFY(fcntl(fd, F_GETFD) & FD_CLOEXEC);
        }
    }

    // FIFOs without a writer in place of the kernel files: the readings give their defined
    // values at once instead of waiting for a writer.
    void fifosGiveTheDefinedValues()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("proc/self"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("proc/sys/fs"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("proc/sys/kernel"))));
        QList<QByteArray> fifos;
        for (const char* name :
             {"proc/meminfo", "proc/self/cgroup", "proc/loadavg", "proc/sys/fs/file-nr",
              "proc/sys/kernel/threads-max", "proc/sys/kernel/pid_max"}) {
            fifos.append(QFile::encodeName(root.filePath(QString::fromLatin1(name))));
            QCOMPARE(mkfifo(fifos.last().constData(), 0600), 0);
        }
        const auto system =
            platform::makeLinuxSystem(root.path(), std::make_unique<fakes::FakeProcessor>());
        // Runs on a second thread so that this one stays free to release it. The lambda borrows
        // `system`, which is declared earlier and so outlives the future, whose destructor waits
        // for the thread.
        auto readings = std::async(std::launch::async, [&system] {
            return MemoryReadings{system->freeSpace(), system->freeSystemResources()};
        });
        // A reading that waits in open() is let go by a writer opening the FIFO, so a fault
        // fails here instead of stalling the suite.
        bool waited = false;
        // The wait ends as soon as the result is ready, so a good run does not spend the 30
        // seconds. After one timeout it polls every 10 ms, since a reading freed from one FIFO may
        // stall on the next.
        while (readings.wait_for(waited ? std::chrono::milliseconds(10) : std::chrono::seconds(30))
               != std::future_status::ready) {
            waited = true;
            for (const QByteArray& fifo : fifos) {
                // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody has it
                // open for reading, so this thread cannot get stuck itself. Closing the writer
                // then gives the reader an end of file.
                const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            }
        }
        QVERIFY2(!waited, "a reading waited for a writer of a FIFO");
        const MemoryReadings got = readings.get();
        QCOMPARE(got.freeSpace, quint64(0));
        QCOMPARE(got.resources, 0u);
    }

    void readingsRepeat()
    {
        const auto system = fixture(QStringLiteral("v2_parent"));
        QCOMPARE(system->freeSpace(), system->freeSpace());
        QCOMPARE(system->freeSystemResources(), system->freeSystemResources());
    }

    void winFlagsHaveNo286Bit()
    {
        const auto system = fixture(QStringLiteral("plain"));
        QCOMPARE(system->winFlags(), platform::kLinuxWinFlags);
        // Checks the constant itself: the comparison above would still hold if `kLinuxWinFlags`
        // gained this bit.
        QCOMPARE(system->winFlags() & platform::kWinFlagCpu286, 0u);
    }

    void processorIsTheOneGiven()
    {
        auto processor = std::make_unique<fakes::FakeProcessor>();
        processor->machine = QStringLiteral("m68k");
        const auto system = platform::makeLinuxSystem(QStringLiteral("/"), std::move(processor));
        QCOMPARE(system->processor().machineName(), QStringLiteral("m68k"));
        // Without a processor given, the system must supply one that can name the machine.
        const auto withoutOne = platform::makeLinuxSystem(QStringLiteral("/"), nullptr);
        QVERIFY(!withoutOne->processor().machineName().isEmpty());
    }

    void nativeMemoryReadings()
    {
        const auto system = platform::makeNativeSystem();
        QVERIFY(system->freeSpace() > 0);
        QVERIFY(system->freeSystemResources() <= 100);
    }

    void windowsDirectoryComesFromPasswordDatabase()
    {
        // The lambda keeps the changed HOME alive just for this call. A system that trusted the
        // variable would answer `/nowhere/else`.
        const QString directory = [] {
            const testing::ScopedVariable home("HOME", "/nowhere/else");
            return platform::makeNativeSystem()->windowsDirectory();
        }();
        QVERIFY(!directory.isEmpty());
        QVERIFY(QDir::isAbsolutePath(directory));
        QVERIFY(directory != QStringLiteral("/nowhere/else"));
    }

    void systemDirectoryHoldsTheCLibrary()
    {
        const QString directory = platform::makeNativeSystem()->systemDirectory();
        QVERIFY(QDir::isAbsolutePath(directory));
        QVERIFY2(!QDir(directory).entryList({QStringLiteral("libc.so*")}, QDir::Files).isEmpty(),
                 qPrintable(directory));
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included below it.
QTEST_MAIN(LinuxSystemTest)
#include "tst_linux_system.moc"
