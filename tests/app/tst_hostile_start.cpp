// Start-up of the monitor window with hostile or unlucky settings files: no hang, no message
// where the file counts as missing, the fallback colour, and nothing written.
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "runtime/file_scene.h"
#include "support/modal.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

// Starts the monitor window once for each data row in a prepared folder tree and checks its
// colour, the text of any message box and the state of the tree afterwards. start_data describes
// the trees as lists of entries, and start passes each with startWindow to testing::runScene. The
// findings come back as one byte array: the colour as a decimal number, a line feed, then the
// message. start takes that array apart again, so both functions must keep to this layout. The
// metatype declaration lets a Scene travel as a data column.
Q_DECLARE_METATYPE(testing::Scene)

namespace {

// Builds the window as the program starts it and reports its colour and the text of the message
// its start-up showed, if any. Runs in the scene's child process: no test macros.
QByteArray startWindow()
{
    fakes::ScopedFakeSystem fake;
    QString message;
    // Has to stand before the form: a message box comes up while the form is being built, and
    // without an answer ready it would wait for a click. If no window comes up, message stays
    // empty, which is what the rows with "" expect.
    const testing::NextModal answer([&message](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        message = box ? box->text() : QStringLiteral("<another window>");
        if (box && box->button(QMessageBox::Ok))
            box->button(QMessageBox::Ok)->click();
        else
            modal->close();
    });
    const TForm1 form;
    return QByteArray::number(form.color()) + '\n' + message.toUtf8();
}

} // namespace

class HostileStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void start_data()
    {
        QTest::addColumn<testing::Scene>("scene");
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("message");

        const QString folder = QStringLiteral("a dir 0755 me");
        const QString red = QStringLiteral(R"(a/lumirett.ini file 0644 me "255\r\n")");
        const auto scene = [](QStringList entries) { return testing::Scene{.entries = entries}; };
        const auto inFolder = [](QStringList entries, const char* folder) {
            return testing::Scene{.entries = entries, .folder = QString::fromLatin1(folder)};
        };
        const int fallback = platform::clBtnFace;

        QTest::newRow("no file") << scene({folder}) << fallback << "";
        QTest::newRow("colour file") << scene({folder, red}) << 255 << "";
        QTest::newRow("read-only folder")
            << testing::Scene{.entries = {"a dir 0555 me", red}, .unprivileged = true} << 255 << "";
        QTest::newRow("full file system")
            << testing::Scene{.entries = {folder, red, "a/fill file 0644 me ..."},
                              .smallFileSystem = QStringLiteral("a")}
            << 255 << "";

        QTest::newRow("own link to a colour file")
            << scene({folder, "a/lumirett.ini link me ../b/farbe.ini", "b dir 0755 me",
                      R"(b/farbe.ini file 0644 me "255\r\n")"})
            << 255 << "";
        QTest::newRow("own chain of links") << scene(
            {folder, "a/lumirett.ini link me zwei.ini", "a/zwei.ini link me ../b/farbe.ini",
             "b dir 0755 me", R"(b/farbe.ini file 0644 me "255\r\n")"})
                                            << 255 << "";
        QTest::newRow("own link to a bad line")
            << scene({folder, "a/lumirett.ini link me ../b/farbe.ini", "b dir 0755 me",
                      R"(b/farbe.ini file 0644 me "geheim\r\n")"})
            << fallback << "'geheim' ist kein gültiger Integerwert.";
        QTest::newRow("another user's link in a sticky folder")
            << inFolder({"s dir 1777 me", "s/lumirett.ini link other ../v/farbe.ini",
                         "v dir 0755 other", R"(v/farbe.ini file 0644 other "geheim\r\n")"},
                        "s")
            << fallback << "";
        // Another user's link is never followed, also where that user owns the folder.
        QTest::newRow("link of the folder's owner")
            << inFolder({"f dir 0755 other", "f/lumirett.ini link other ../b/farbe.ini",
                         "b dir 0755 me", R"(b/farbe.ini file 0644 me "255\r\n")"},
                        "f")
            << fallback << "";
        // A second name that another user gave a file of the user's: its first line stays unread.
        QTest::newRow("another user's second name of the user's file") << testing::Scene{
            .entries = {"v dir 0700 me", R"(v/opfer.ini file 0600 me "geheim\r\n")",
                        "f dir 0755 other", "f/lumirett.ini hard v/opfer.ini"},
            .unprivileged = true,
            .folder = QStringLiteral("f")} << fallback << "";
        QTest::newRow("dangling own link")
            << scene({folder, "a/lumirett.ini link me ../b/neu.ini", "b dir 0755 me"}) << fallback
            << "";
        QTest::newRow("link to itself")
            << scene({folder, "a/lumirett.ini link me lumirett.ini"}) << fallback << "";
        // The device nodes are null devices of the scene's own.
        QTest::newRow("own link to a device node")
            << scene({folder, "a/lumirett.ini link me null", "a/null char 0666 me 1:3"}) << fallback
            << "";
        QTest::newRow("device node")
            << scene({folder, "a/lumirett.ini char 0666 me 1:3"}) << fallback << "";
        QTest::newRow("own link to a FIFO")
            << scene({folder, "a/lumirett.ini link me rohr", "a/rohr fifo 0644 me"}) << fallback
            << "";
        QTest::newRow("FIFO") << scene({folder, "a/lumirett.ini fifo 0644 me"}) << fallback << "";
        QTest::newRow("socket") << scene({folder, "a/lumirett.ini sock 0755 me"}) << fallback << "";
        QTest::newRow("directory")
            << scene({folder, "a/lumirett.ini dir 0755 me"}) << fallback << "";
    }
    void start()
    {
        QFETCH(testing::Scene, scene);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const testing::SceneRun run = testing::runScene(root.path(), scene, startWindow);
        if (run.status == testing::SceneRun::Status::Skipped)
            QSKIP(qPrintable(run.why));
        QVERIFY2(run.status == testing::SceneRun::Status::Done, qPrintable(run.why));
        const qsizetype lineEnd = run.result.indexOf('\n');
        QTEST(run.result.first(lineEnd).toInt(), "color");
        QTEST(QString::fromUtf8(run.result.sliced(lineEnd + 1)), "message");
        // The start reads only: every file is as it was.
        QCOMPARE(run.after, testing::sortedEntries(scene.entries));
    }
};

QTEST_MAIN(HostileStartTest)
#include "tst_hostile_start.moc"
