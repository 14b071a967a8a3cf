// One-line text files: the first line as the settings file defines it, reading it from a file,
// and replacing a file by one line.
#include "platform/runtime/ownfile.h"
#include "platform/runtime/textfile.h"
#include "runtime/file_scene.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks the one-line file functions from the inside out: firstLineOf on bytes in memory,
// readFirstLine and replaceWithLine on real files, the limit on the tidy-up, and last whole saves
// run by runScene on prepared folders. The simple file tests share one temporary folder, while the
// tidy-up and scene tests make a fresh one. This helper and writeFile go through QFile, so that
// the bytes on disk are set and checked without the functions under test; a file that cannot be
// opened gives a marker text, which keeps it apart from an empty one.
QByteArray contents(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Opening with WriteOnly empties an existing file, so a row may reuse a name without bytes of the
// row before staying behind. A short write counts as failure.
bool writeFile(const QByteArray& path, const QByteArray& bytes)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Lets a Scene be a column of a test table and be fetched back from it. The macro has to stand
// outside any namespace, since it specialises a Qt template.
Q_DECLARE_METATYPE(testing::Scene)

class TextFileTest : public QObject {
    Q_OBJECT

private:
    // Shared by the slots and removed with the test object. Each slot therefore keeps to file
    // names of its own, and nothing may create missing.ini here.
    QTemporaryDir m_dir;
    QByteArray path(const QString& name) const { return QFile::encodeName(m_dir.filePath(name)); }

private Q_SLOTS:
    // When this fails, Qt Test runs none of the test slots, so they need not check the folder
    // again.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void firstLineOf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("CR LF") << QByteArray("255\r\n") << "255";
        QTest::newRow("no line end") << QByteArray("255") << "255";
        // Only CR ends the line, so a lone LF stays in the result; the next row has one in the
        // middle and still reads on to the CR.
        QTest::newRow("LF is part of the line") << QByteArray("255\n") << "255\n";
        QTest::newRow("LF inside, CR ends") << QByteArray("12\n34\r\n56") << "12\n34";
        QTest::newRow("later lines ignored") << QByteArray("-16\r\n255\r\n") << "-16";
        // The byte 0x1a ends the text even though a CR LF follows it, so neither the line end nor
        // "rest" matters.
        QTest::newRow("^Z ends") << QByteArray("255\x1a\r\nrest") << "255";
        // The literal is in two parts because a hex escape takes in all hex digits that follow:
        // "\x1a255" would be read as one number too large for a char.
        QTest::newRow("^Z first") << QByteArray("\x1a"
                                                "255\r\n")
                                  << "";
        QTest::newRow("CR first") << QByteArray("\r\n255") << "";
        QTest::newRow("blanks kept") << QByteArray("  -16 \r\n") << "  -16 ";
        QTest::newRow("empty") << QByteArray() << "";
        // A line is cut at 255 characters: of these 300 sevens the last 45 are dropped. The next
        // row has exactly 255 before the CR, where the limit and the line end meet.
        QTest::newRow("300 characters") << QByteArray(300, '7') << QString(255, u'7');
        QTest::newRow("255 characters then CR") << QByteArray(255, '1') + "\r\n"
                                                << QString(255, u'1');
        QTest::newRow("CP1252 o umlaut")
            << QByteArray("Aufl\xF6sung\r\n") << QString::fromUtf8("Auflösung");
        // Byte 0x80 tells CP1252 from Latin-1: the first has the euro sign there, the second a
        // control character. The umlaut in the row above is the same in both.
        QTest::newRow("CP1252 euro") << QByteArray("\x80") << QString::fromUtf8("€");
    }
    void firstLineOf()
    {
        QFETCH(QByteArray, bytes);
        QTEST(platform::firstLineOf(bytes), "line");
    }

    void readFirstLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        QTest::newRow("colour line") << QByteArray("255\r\n") << "255";
        // An empty file is read successfully and gives an empty line, unlike a missing file, which
        // gives no value at all.
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("long first line") << QByteArray(1000, '9') + "\r\n" << QString(255, u'9');
        QTest::newRow("two lines") << QByteArray("-16\r\n255\r\n") << "-16";
    }
    void readFirstLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        const QByteArray file = path(QStringLiteral("read.ini"));
        QVERIFY(writeFile(file, bytes));
        const auto read = platform::readFirstLine(file);
        // Checked first, because taking the value out of an empty optional is undefined.
        QVERIFY(read.has_value());
        QCOMPARE(*read, line);
    }

    void readFirstLineOfMissingFile()
    {
        QCOMPARE(platform::readFirstLine(path(QStringLiteral("missing.ini"))), std::nullopt);
        // On Linux a directory can be opened for reading and fails only at the read, so this takes
        // another way to failure than the missing name.
        QCOMPARE(platform::readFirstLine(QFile::encodeName(m_dir.path())),
                 std::nullopt); // a directory
    }

    void replaceWithLine_data()
    {
        QTest::addColumn<QString>("line");
        // Null and empty differ here: QByteArray() leaves the file out, while QByteArray("") is
        // not null and makes a file of zero bytes, as in the last row.
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file, red") << "255" << QByteArray() << QByteArray("255\r\n");
        QTest::newRow("new file, button face") << "-16" << QByteArray() << QByteArray("-16\r\n");
        QTest::newRow("longer file replaced whole")
            << "255" << QByteArray("-2147483648\r\nand a second line\r\n") << QByteArray("255\r\n");
        QTest::newRow("same colour again") << "0" << QByteArray("0\r\n") << QByteArray("0\r\n");
        QTest::newRow("empty file") << "16777215" << QByteArray("") << QByteArray("16777215\r\n");
    }
    void replaceWithLine()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, before);
        const QByteArray file = path(QStringLiteral("colour.ini"));
        // The rows share one file name, so what the row before saved has to go, or the "new file"
        // rows would start with a file.
        QFile::remove(QFile::decodeName(file));
        if (!before.isNull())
            QVERIFY(writeFile(file, before));
        QVERIFY(platform::replaceWithLine(file, line));
        QTEST(contents(file), "after");
        // Reading back gives the line without its CR LF, so the two functions agree on the format.
        QCOMPARE(platform::readFirstLine(file), std::optional(line));
    }

    void replaceWithLineInMissingDirectory()
    {
        // A save creates no folders on the way: it reports failure and leaves nothing under the
        // name.
        const QByteArray file = path(QStringLiteral("no/such/dir/lumirett.ini"));
        QVERIFY(!platform::replaceWithLine(file, QStringLiteral("255")));
        QVERIFY(!QFile::exists(QFile::decodeName(file)));
    }

    // The tidy-up looks at a bounded number of names per save, so that no folder, however many
    // names another user adds, holds up a save: of three times as many leftovers as it looks at,
    // one save removes some, and no more than it looks at.
    void tidyUpLooksAtBoundedNames()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString name = QStringLiteral(".lumirett.ini.%1");
        // Derived from the limit, so the test still holds when that changes. With a limit of 10,
        // say, 30 leftovers would be made and one save would have to leave from 20 to 29.
        const int made = 3 * platform::kTidyUpNames;
        // The number is padded with zeros to eight characters, so that 7 gives
        // ".lumirett.ini.00000007"; the tidy-up must take these names for leftovers.
        for (int i = 0; i < made; ++i)
            QVERIFY(writeFile(QFile::encodeName(folder.filePath(name.arg(i, 8, 10, QChar(u'0')))),
                              "-16\r\n"));
        // The Hidden flag is needed because the names begin with a dot. The pattern does not match
        // lumirett.ini itself, so the saved file is not counted.
        const auto leftovers = [&folder] {
            return QDir(folder.path(), QStringLiteral(".lumirett.ini.*"), QDir::Name,
                        QDir::Files | QDir::Hidden)
                .count();
        };
        const QByteArray file = QFile::encodeName(folder.filePath(QStringLiteral("lumirett.ini")));
        QVERIFY(platform::replaceWithLine(file, QStringLiteral("255")));
        const qsizetype afterOne = leftovers();
        QVERIFY2(afterOne < made, "the save removed no leftover");
        // Only a lower bound can be asked for: the folder's other names may use up part of the
        // limit, and the order in which a folder lists its names is not fixed.
        QVERIFY2(afterOne >= made - platform::kTidyUpNames, "the save looked at too many names");
        QCOMPARE(contents(file), QByteArray("255\r\n"));
    }

    // The save on hostile and unlucky files. Each row is a scene in a child process of its
    // own, the step saving in its folder "lumirett.ini" as the colour command does; afterwards
    // every file involved is described (type, mode, owner, bytes, and "(new)" for another file
    // under the name) and so is what the save told its caller.
    void saveOnHostileFiles_data()
    {
        QTest::addColumn<testing::Scene>("scene");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("saved");
        // The comparison puts the scene's own entries in place of an empty list, so a row that
        // expects no change need not repeat them.
        QTest::addColumn<QStringList>("after"); // empty: the scene unchanged

        const QString folder = QStringLiteral("a dir 0755 me");
        const auto scene = [](QStringList entries) { return testing::Scene{.entries = entries}; };
        const auto onSmallFileSystem = [](QStringList entries) {
            return testing::Scene{.entries = entries, .smallFileSystem = QStringLiteral("a")};
        };
        const auto unprivileged = [](QStringList entries) {
            return testing::Scene{.entries = entries, .unprivileged = true};
        };
        // For scenes whose lumirett.ini lies elsewhere than in "a", the folder used by the rows
        // that name none.
        const auto inFolder = [](QStringList entries, const char* folder) {
            return testing::Scene{.entries = entries, .folder = QString::fromLatin1(folder)};
        };
        const QStringList unchanged;

        // In a raw string \r\n stays as backslashes and letters, so the scene's text form has to
        // give these their meaning, both when files are made and when they are described.
        QTest::newRow("new file") << scene({folder}) << "255" << true
                                  << QStringList{folder,
                                                 R"(a/lumirett.ini file 0644 me "255\r\n" (new))"};
        // "(new)" shows that the save puts another file under the name instead of writing into the
        // old one; the mode 0664 must be carried over to it.
        QTest::newRow("mode kept, file replaced whole")
            << scene({folder, R"(a/lumirett.ini file 0664 me "-2147483648\r\nzwei\r\n")"}) << "-16"
            << true << QStringList{folder, R"(a/lumirett.ini file 0664 me "-16\r\n" (new))"};
        QTest::newRow("another user's file: owner, group and mode kept")
            << scene({folder, R"(a/lumirett.ini file 0640 other "0\r\n")"}) << "255" << true
            << QStringList{folder, R"(a/lumirett.ini file 0640 other "255\r\n" (new))"};

        // The new bytes find no room, so the save must fail before it touches the old file, which
        // keeps its line and is not "(new)".
        QTest::newRow("full file system") << onSmallFileSystem(
            {folder, R"(a/lumirett.ini file 0644 me "255\r\n")", "a/fill file 0644 me ..."})
                                          << "-16" << false << unchanged;
        QTest::newRow("full file system, no file yet")
            << onSmallFileSystem({folder, "a/fill file 0644 me ..."}) << "255" << false
            << unchanged;
        QTest::newRow("writes fail")
            << testing::Scene{.entries = {folder, R"(a/lumirett.ini file 0644 me "255\r\n")"},
                              .writesFail = true}
            << "-16" << false << unchanged;
        // The user can create no second file in this folder, which leaves only writing into the
        // file itself. If that fails, the old line must still be there, so the file may not be
        // emptied first.
        QTest::newRow("read-only folder, writes fail: rewrite in place keeps the old bytes")
            << testing::Scene{.entries = {"a dir 0555 me",
                                          R"(a/lumirett.ini file 0666 me "-2147483648\r\n")"},
                              .unprivileged = true,
                              .writesFail = true}
            << "255" << false << unchanged;

        // No "(new)" here, as the file itself is written. It shrinks from 18 bytes to 5, so it
        // must also be cut to its new length; the next row grows from 3 to 10.
        QTest::newRow("read-only folder, writable file: rewritten in place, shorter")
            << unprivileged(
                   {"a dir 0555 me", R"(a/lumirett.ini file 0666 me "-2147483648\r\nalt\r\n")"})
            << "255" << true
            << QStringList{"a dir 0555 me", R"(a/lumirett.ini file 0666 me "255\r\n")"};
        QTest::newRow("read-only folder, writable file: rewritten in place, longer")
            << unprivileged({"a dir 0555 me", R"(a/lumirett.ini file 0666 me "0\r\n")"})
            << "16777215" << true
            << QStringList{"a dir 0555 me", R"(a/lumirett.ini file 0666 me "16777215\r\n")"};
        QTest::newRow("read-only folder, read-only file")
            << unprivileged({"a dir 0555 me", R"(a/lumirett.ini file 0444 me "-16\r\n")"}) << "255"
            << false << unchanged;
        // The folder's permissions alone would allow a rename over this file. The save must
        // respect the file's own mode and refuse.
        QTest::newRow("read-only file")
            << unprivileged({folder, R"(a/lumirett.ini file 0444 me "-16\r\n")"}) << "255" << false
            << unchanged;

        const QStringList othersFile = {"v dir 0755 other",
                                        R"(v/farbe.ini file 0644 other "geheim\r\n")"};
        QTest::newRow("another user's link in a sticky folder") << inFolder(
            QStringList{"s dir 1777 me", "s/lumirett.ini link other ../v/farbe.ini"} + othersFile,
            "s") << "255" << false << unchanged;
        // Following the link would create neu.ini in a folder open to all, so the folder's mode
        // would not stop it; the refusal has to come from the link's owner.
        QTest::newRow("another user's dangling link in a sticky folder") << inFolder(
            {"s dir 1777 me", "s/lumirett.ini link other ../v/neu.ini", "v dir 0777 me"},
            "s") << "255" << false << unchanged;
        // The first link is the user's own and only the second is not, so the owner has to be
        // checked at each link of a chain.
        QTest::newRow("own link to another user's link")
            << scene(QStringList{folder, "a/lumirett.ini link me ../s/farbe.ini", "s dir 1777 me",
                                 "s/farbe.ini link other ../v/farbe.ini"}
                     + othersFile)
            << "255" << false << unchanged;
        // Another user's link is never followed, also where that user owns the folder.
        QTest::newRow("link of the folder's owner: not followed")
            << inFolder({"f dir 0755 other", "f/lumirett.ini link other ../b/farbe.ini",
                         "b dir 0755 me", R"(b/farbe.ini file 0644 me "0\r\n")"},
                        "f")
            << "255" << false << unchanged;

        // The rename has to happen in b, beside the target: done in a, it would replace the link
        // by a plain file and leave farbe.ini with the old line.
        QTest::newRow("own link: target replaced in its folder, the link stays")
            << scene({folder, "a/lumirett.ini link me ../b/farbe.ini", "b dir 0750 me",
                      R"(b/farbe.ini file 0640 me "0\r\n")"})
            << "255" << true
            << QStringList{folder, "a/lumirett.ini link me ../b/farbe.ini", "b dir 0750 me",
                           R"(b/farbe.ini file 0640 me "255\r\n" (new))"};
        QTest::newRow("own chain of links")
            << scene({folder, "a/lumirett.ini link me zwei.ini",
                      "a/zwei.ini link me ../b/farbe.ini", "b dir 0755 me",
                      R"(b/farbe.ini file 0644 me "0\r\n")"})
            << "-16" << true
            << QStringList{folder, "a/lumirett.ini link me zwei.ini",
                           "a/zwei.ini link me ../b/farbe.ini", "b dir 0755 me",
                           R"(b/farbe.ini file 0644 me "-16\r\n" (new))"};
        // A missing lumirett.ini is created, but a missing target of a link is not, even in the
        // user's own folder.
        QTest::newRow("dangling own link")
            << scene({folder, "a/lumirett.ini link me ../b/neu.ini", "b dir 0755 me"}) << "255"
            << false << unchanged;
        // A second name of a file: another user's way to a file of the user's, where the kernel
        // lets users link to files they do not own.
        QTest::newRow("another user's second name of the user's file, in their folder")
            << testing::Scene{.entries = {"v dir 0700 me",
                                          R"(v/opfer.ini file 0600 me "geheim\r\n")",
                                          "f dir 0755 other", "f/lumirett.ini hard v/opfer.ini"},
                              .unprivileged = true,
                              .folder = QStringLiteral("f")}
            << "255" << false
            << QStringList{"v dir 0700 me", R"(v/opfer.ini file 0600 me "geheim\r\n")",
                           "f dir 0755 other", R"(f/lumirett.ini file 0600 me "geheim\r\n")"};
        // A rename would split the pair: lumirett.ini would get the new line while zweit.ini kept
        // the old file. The result is written out because a second name is described as a plain
        // file, not as the "hard" entry that made it.
        QTest::newRow("a file with a second name in the user's folder")
            << scene({folder, R"(a/lumirett.ini file 0644 me "0\r\n")",
                      "a/zweit.ini hard a/lumirett.ini"})
            << "255" << false
            << QStringList{folder, R"(a/lumirett.ini file 0644 me "0\r\n")",
                           R"(a/zweit.ini file 0644 me "0\r\n")"};
        QTest::newRow("own link to a file with a second name")
            << scene({folder, "a/lumirett.ini link me ../b/farbe.ini", "b dir 0755 me",
                      R"(b/farbe.ini file 0644 me "0\r\n")", "b/zweit.ini hard b/farbe.ini"})
            << "255" << false
            << QStringList{folder, "a/lumirett.ini link me ../b/farbe.ini", "b dir 0755 me",
                           R"(b/farbe.ini file 0644 me "0\r\n")",
                           R"(b/zweit.ini file 0644 me "0\r\n")"};
        // The last name is no link here; the other user's link is a folder in the middle of the
        // path, so checking the final name alone would miss it.
        QTest::newRow("own link through another user's link to a folder")
            << scene(QStringList{folder, "a/lumirett.ini link me ../s/v/farbe.ini", "s dir 1777 me",
                                 "s/v link other ../v"}
                     + othersFile)
            << "255" << false
            << QStringList{folder, "a/lumirett.ini link me ../s/v/farbe.ini", "s dir 1777 me",
                           "s/v link other ../v"}
                   + othersFile;
        // A slash at the end asks for a directory, and the target is a plain file. Dropping the
        // slash would make the save succeed where the path itself cannot be opened.
        QTest::newRow("a name ending in a slash")
            << scene({folder, "a/lumirett.ini link me ../b/farbe.ini/", "b dir 0755 me",
                      R"(b/farbe.ini file 0644 me "0\r\n")"})
            << "255" << false << unchanged;
        // Following links must come to an end here and report failure.
        QTest::newRow("link to itself") << scene({folder, "a/lumirett.ini link me lumirett.ini"})
                                        << "255" << false << unchanged;
        // The device nodes are null devices of the scene's own: a save that replaced one would
        // harm no other program.
        QTest::newRow("own link to a device node")
            << scene({folder, "a/lumirett.ini link me null", "a/null char 0666 me 1:3"}) << "255"
            << false << unchanged;
        QTest::newRow("device node")
            << scene({folder, "a/lumirett.ini char 0666 me 1:3"}) << "255" << false << unchanged;
        // Opening a FIFO for writing waits until there is a reader, so a save that simply opened
        // it would hang instead of returning false.
        QTest::newRow("own link to a FIFO")
            << scene({folder, "a/lumirett.ini link me rohr", "a/rohr fifo 0644 me"}) << "255"
            << false << unchanged;
        QTest::newRow("FIFO") << scene({folder, "a/lumirett.ini fifo 0644 me"}) << "255" << false
                              << unchanged;
        QTest::newRow("socket") << scene({folder, "a/lumirett.ini sock 0755 me"}) << "255" << false
                                << unchanged;
        QTest::newRow("directory")
            << scene({folder, "a/lumirett.ini dir 0755 me"}) << "255" << false << unchanged;
    }
    void saveOnHostileFiles()
    {
        QFETCH(testing::Scene, scene);
        QFETCH(QString, line);
        QFETCH(bool, saved);
        QFETCH(QStringList, after);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The step runs in another process, so it hands back its outcome as bytes; a variable set
        // inside it would not change here. The bare file name relies on the scene's folder being
        // the current one.
        const testing::SceneRun run = testing::runScene(root.path(), scene, [&line] {
            return QByteArray(platform::replaceWithLine("lumirett.ini", line) ? "saved"
                                                                              : "not saved");
        });
        // A scene that cannot be built on this system skips its row with the reason, while any
        // other status than Done fails it.
        if (run.status == testing::SceneRun::Status::Skipped)
            QSKIP(qPrintable(run.why));
        QVERIFY2(run.status == testing::SceneRun::Status::Done, qPrintable(run.why));
        QCOMPARE(run.result, QByteArray(saved ? "saved" : "not saved"));
        // The expected entries are sorted first, so a row may list them in whatever order reads
        // best.
        QCOMPARE(run.after, testing::sortedEntries(after.isEmpty() ? scene.entries : after));
    }
};

// A core application is enough, so the tests run without a display.
QTEST_GUILESS_MAIN(TextFileTest)
#include "tst_textfile.moc"
