// Another user beside each of the program's file operations: user A saves and reads the colour
// file, tidies up after killed saves and enters the settings folder, while user B, who can write
// a folder on the way, swaps names there as fast as it can. Each race runs a set number of A's
// operations and counts every breach: a file of A's written or read through B's link, A ending
// in a folder that B chose, a file of B's removed, a save of A's lost. None may happen.
#include "platform/runtime/ownfolder.h"
#include "platform/runtime/textfile.h"
#include "runtime/race.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using testing::kUserA;
using testing::kUserB;

// The colour file's operations as the program calls them, relative to the current directory.
std::optional<QString> readColourFile()
{
    return platform::readFirstLine("lumirett.ini");
}
bool saveColourFile(const char* line)
{
    return platform::replaceWithLine("lumirett.ini", QString::fromLatin1(line));
}
platform::FolderEntry enterFolder(const QByteArray& path)
{
    return platform::enterOwnFolder(path);
}

// The file B wants A to write (its link's text as long as A's own, so that no length check
// of A's link stops B), and the names of A's leftovers with B's files beside them.
const QByteArray kVictim = "geheim\r\n";
constexpr int kLeftovers = 8;
QByteArray leftover(int index)
{
    return ".lumirett.ini.AbCd123" + QByteArray::number(index);
}
QByteArray othersFile(int index)
{
    return "b-file-" + QByteArray::number(index);
}

// A's operations per race: enough that each fault these races look for shows many times over.
constexpr long long kSaveRounds = 20000;
constexpr long long kEnterRounds = 5000;
constexpr long long kTidyRounds = 20000;
constexpr long long kTwoMonitorRounds = 50000;

// The scene of a race, built by the test (root) under a folder both users may enter.
class Tree {
public:
    explicit Tree(const QString& root) : m_root(QFile::encodeName(root)) {}

    bool dir(const char* path, mode_t mode, uid_t owner)
    {
        const QByteArray full = at(path);
        return ::mkdir(full, 0700) == 0 && ::chown(full, owner, owner) == 0
               && ::chmod(full, mode) == 0;
    }
    bool file(const char* path, const QByteArray& bytes, uid_t owner)
    {
        const QByteArray full = at(path);
        const int fd = ::open(full, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool ok = fd >= 0 && ::write(fd, bytes.constData(), bytes.size()) == bytes.size()
                        && ::fchown(fd, owner, owner) == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    }
    bool link(const char* path, const char* target, uid_t owner)
    {
        const QByteArray full = at(path);
        return ::symlink(target, full) == 0 && ::lchown(full, owner, owner) == 0;
    }
    QByteArray at(const char* path) const { return m_root + '/' + path; }

private:
    QByteArray m_root;
};

QByteArray contents(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

ino_t inodeOf(const QByteArray& path)
{
    struct stat info;
    return ::lstat(path, &info) == 0 ? info.st_ino : 0;
}

// B's swap: the two names in the current directory trade places in one step.
int exchange(const char* one, const char* two)
{
    ::syscall(SYS_renameat2, AT_FDCWD, one, AT_FDCWD, two, RENAME_EXCHANGE);
    return 0;
}

} // namespace

class RacesTest : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> m_scene;
    QString m_before = QDir::currentPath();

    // A fresh scene folder (on a memory file system where there is one, so that a save's syncs
    // cost nothing) that both users may enter.
    bool freshScene()
    {
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm")
                                 : QDir::tempPath();
        m_scene.emplace(base + QStringLiteral("/lumirett-race-XXXXXX"));
        return m_scene->isValid() && ::chmod(QFile::encodeName(m_scene->path()), 0755) == 0;
    }

    void report(const testing::RaceResult& result)
    {
        qInfo("A's operations %lld, B's steps %lld, breaches %lld", result.firstSteps,
              result.secondSteps, result.breaches);
    }

private Q_SLOTS:
    void init()
    {
        if (!testing::mayPlayUsers())
            QSKIP("the race tests take on two other users, which needs root");
        QVERIFY(freshScene());
    }
    void cleanup()
    {
        QDir::setCurrent(m_before);
        m_scene.reset();
    }

    // A's own link to its settings in a folder that B can write; B swaps it with its own link to
    // another file of A's. A reads and saves through its link: the other file must stay unread and
    // unwritten.
    void saveThroughOwnLink_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<uid_t>("folderGroup");
        QTest::newRow("folder for all, not sticky") << 0777 << kUserA;
        QTest::newRow("folder of B's group, set-group-id") << 02775 << kUserB;
    }
    void saveThroughOwnLink()
    {
        QFETCH(int, folderMode);
        QFETCH(uid_t, folderGroup);
        Tree tree(m_scene->path());
        QVERIFY(tree.dir("home", 0700, kUserA));
        QVERIFY(tree.file("home/farbe.ini", "0\r\n", kUserA));
        QVERIFY(tree.file("home/opfer.ini", kVictim, kUserA));
        QVERIFY(tree.dir("a", 0700, kUserA));
        QVERIFY(::chown(tree.at("a"), kUserA, folderGroup) == 0);
        QVERIFY(::chmod(tree.at("a"), mode_t(folderMode)) == 0);
        QVERIFY(tree.link("a/lumirett.ini", "../home/farbe.ini", kUserA));
        QVERIFY(tree.link("a/decoy", "../home/opfer.ini", kUserB));
        QVERIFY(QDir::setCurrent(QFile::decodeName(tree.at("a"))));

        const QByteArray victim = tree.at("home/opfer.ini");
        long long round = 0;
        const testing::RaceSide user{
            kUserA, [&] {
                int breaches = 0;
                if (++round % 2 == 0) {
                    saveColourFile(round % 4 ? "255" : "-16");
                    if (contents(victim) != kVictim) {
                        ++breaches;
                        QFile::remove(QFile::decodeName(victim));
                        Tree(m_scene->path()).file("home/opfer.ini", kVictim, kUserA);
                    }
                } else if (readColourFile() == u"geheim") {
                    ++breaches;
                }
                return breaches;
            }};
        const testing::RaceSide attacker{kUserB, [] { return exchange("lumirett.ini", "decoy"); }};
        const testing::RaceResult result = testing::runRace(kSaveRounds, user, attacker);
        report(result);
        QVERIFY2(result.failure.isEmpty(), result.failure.constData());
        QCOMPARE(result.firstSteps, kSaveRounds);
        QVERIFY(result.secondSteps > 0);
        QCOMPARE(result.breaches, 0);
    }

    // The settings folder's parent belongs to B, who swaps A's settings folder with its own link
    // to another folder of A's: A enters its settings folder or stays, never the other folder.
    void settingsFolderBesideSwaps()
    {
        Tree tree(m_scene->path());
        QVERIFY(tree.dir("h", 0755, kUserA));
        QVERIFY(tree.dir("h/.config", 0755, kUserB));
        QVERIFY(tree.dir("h/.config/lumirett", 0700, kUserA));
        QVERIFY(tree.dir("h/secret", 0700, kUserA));
        QVERIFY(tree.link("h/.config/decoy", "../secret", kUserB));
        QVERIFY(QDir::setCurrent(QFile::decodeName(tree.at("h/.config"))));

        const ino_t secret = inodeOf(tree.at("h/secret"));
        const QByteArray folder = tree.at("h/.config/lumirett");
        const QByteArray start = tree.at("h");
        const testing::RaceSide user{kUserA, [&] {
                                         enterFolder(folder);
                                         const bool breach = inodeOf(".") == secret;
                                         return int(breach) + (::chdir(start) == 0 ? 0 : 1);
                                     }};
        const testing::RaceSide attacker{kUserB, [] { return exchange("lumirett", "decoy"); }};
        const testing::RaceResult result = testing::runRace(kEnterRounds, user, attacker);
        report(result);
        QVERIFY2(result.failure.isEmpty(), result.failure.constData());
        QCOMPARE(result.firstSteps, kEnterRounds);
        QCOMPARE(result.breaches, 0);
    }

    // A's leftover of a killed save lies in a folder that B can write; B keeps a file of its own
    // and swaps it with the leftover. A's tidy-up must never remove B's file.
    void tidyUpBesideSwaps_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<uid_t>("folderOwner");
        QTest::newRow("A's folder for all, not sticky") << 0777 << kUserA;
        QTest::newRow("root's sticky folder for all") << 01777 << uid_t(0);
    }
    void tidyUpBesideSwaps()
    {
        QFETCH(int, folderMode);
        QFETCH(uid_t, folderOwner);
        Tree tree(m_scene->path());
        QVERIFY(tree.dir("a", mode_t(folderMode), folderOwner));
        QVERIFY(tree.file("a/lumirett.ini", "0\r\n", kUserA));
        QVERIFY(QDir::setCurrent(QFile::decodeName(tree.at("a"))));

        const testing::RaceSide user{
            kUserA, [] {
                // Killed saves' files, left behind again for each save.
                for (int i = 0; i < kLeftovers; ++i) {
                    const int fd = ::open(
                        leftover(i), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
                    if (fd >= 0)
                        ::close(fd);
                }
                saveColourFile("255");
                return 0;
            }};
        // B holds its files open: once no name is left to one, A has removed it.
        int held[kLeftovers];
        std::fill(std::begin(held), std::end(held), -1);
        int turn = 0;
        const testing::RaceSide attacker{
            kUserB, [&held, &turn] {
                const int i = turn++ % kLeftovers;
                if (held[i] < 0)
                    held[i] =
                        ::open(othersFile(i), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
                exchange(leftover(i), othersFile(i));
                struct stat info;
                if (held[i] < 0 || ::fstat(held[i], &info) != 0 || info.st_nlink > 0)
                    return 0;
                ::close(held[i]);
                held[i] = -1;
                return 1;
            }};
        const testing::RaceResult result = testing::runRace(kTidyRounds, user, attacker);
        report(result);
        QVERIFY2(result.failure.isEmpty(), result.failure.constData());
        QCOMPARE(result.firstSteps, kTidyRounds);
        QCOMPARE(result.breaches, 0);
    }

    // Two monitors of A save into one folder: every save must land, none removed by the other's
    // tidy-up before it is renamed.
    void twoMonitorsSaving()
    {
        Tree tree(m_scene->path());
        QVERIFY(tree.dir("a", 0700, kUserA));
        QVERIFY(tree.file("a/lumirett.ini", "0\r\n", kUserA));
        QVERIFY(QDir::setCurrent(QFile::decodeName(tree.at("a"))));
        const testing::RaceSide first{kUserA, [] { return saveColourFile("255") ? 0 : 1; }};
        const testing::RaceSide second{kUserA, [] { return saveColourFile("-16") ? 0 : 1; }};
        const testing::RaceResult result = testing::runRace(kTwoMonitorRounds, first, second);
        report(result);
        QVERIFY2(result.failure.isEmpty(), result.failure.constData());
        QCOMPARE(result.firstSteps, kTwoMonitorRounds);
        QCOMPARE(result.breaches, 0);
    }
};

QTEST_GUILESS_MAIN(RacesTest)
#include "tst_races.moc"
