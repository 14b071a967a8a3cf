// The user's own folder, made where it is missing and entered: folders and links of other users
// on the way, links that dangle or loop, a file in the way, a folder that takes no new one. Each
// case runs in a scene of its own and shows the folder it ended in and the tree afterwards.
#include "platform/runtime/ownfolder.h"
#include "runtime/file_scene.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <sys/stat.h>

Q_DECLARE_METATYPE(testing::Scene)

namespace {

// The outcome, the error's name where there is one, and the current directory relative to the
// scene's root.
QByteArray enterIn(const QString& root, const QString& path)
{
    // Putting the root in front makes the path absolute, which enterOwnFolder demands, as
    // relativePath shows.
    const platform::FolderEntry entry =
        platform::enterOwnFolder(QFile::encodeName(root + u'/' + path));
    QByteArray result;
    switch (entry.outcome) {
    case platform::FolderEntry::Outcome::Entered: result = "entered"; break;
    case platform::FolderEntry::Outcome::OtherOwner: result = "other owner"; break;
    case platform::FolderEntry::Outcome::Failed:
        // The name, such as ENOENT, keeps the expected text independent of the error's number and
        // of the locale.
        result = QByteArray("failed ") + strerrorname_np(entry.error);
        break;
    }
    // The system reports the current directory with links resolved, so entering a/lumirett, a link
    // to ../b, reads "in b".
    return result + " in " + QDir(root).relativeFilePath(QDir::currentPath()).toLocal8Bit();
}

} // namespace

// The rows of enter cover who owns what on the path, madeUnderAnyUmask the mode of new folders,
// and relativePath the refusal of a path that is not absolute. The first two act below a fresh
// temporary root.
class OwnFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A result ends with the folder the step is in afterwards. Refused and failed rows read "in a"
    // even for paths below c, so they require that an unsuccessful call leaves the current
    // directory where the step began. The tree in "after" is compared whole, so a folder made by
    // mistake fails the row too.
    void enter_data()
    {
        QTest::addColumn<testing::Scene>("scene");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QStringList>("after");
        const QString a = QStringLiteral("a dir 0755 me");
        const QString b = QStringLiteral("b dir 0700 me");
        const auto scene = [](QStringList entries) { return testing::Scene{.entries = entries}; };

        QTest::newRow("missing: made 0700 with its parent")
            << scene({a}) << "a/config/lumirett" << QByteArray("entered in a/config/lumirett")
            << QStringList{a, "a/config dir 0700 me (new)", "a/config/lumirett dir 0700 me (new)"};
        QTest::newRow("there: entered, its mode kept")
            << scene({a, "a/lumirett dir 0755 me"}) << "a/lumirett"
            << QByteArray("entered in a/lumirett") << QStringList{a, "a/lumirett dir 0755 me"};
        // Mode 0777 would let the user in, so this refusal rests on the owner alone.
        QTest::newRow("another user's folder")
            << scene({a, "a/lumirett dir 0777 other"}) << "a/lumirett"
            << QByteArray("other owner in a") << QStringList{a, "a/lumirett dir 0777 other"};
        // The owner of the parent does not count here, only that of the last folder, which is new
        // and so the user's.
        QTest::newRow("in another user's folder, made the user's own")
            << scene({a, "c dir 0777 other"}) << "c/lumirett" << QByteArray("entered in c/lumirett")
            << QStringList{a, "c dir 0777 other", "c/lumirett dir 0700 me (new)"};
        QTest::newRow("the user's link to the user's folder")
            << scene({a, b, "a/lumirett link me ../b"}) << "a/lumirett"
            << QByteArray("entered in b") << QStringList{a, "a/lumirett link me ../b", b};
        QTest::newRow("a link on the way, the rest made beyond it")
            << scene({a, b, "a/config link me ../b"}) << "a/config/lumirett"
            << QByteArray("entered in b/lumirett")
            << QStringList{a, "a/config link me ../b", b, "b/lumirett dir 0700 me (new)"};
        // @ stands for the scene's root, in the entries as in the tree afterwards.
        QTest::newRow("an absolute link")
            << scene({a, b, "a/lumirett link me @/b"}) << "a/lumirett" << QByteArray("entered in b")
            << QStringList{a, "a/lumirett link me @/b", b};
        // The target b belongs to the user, so it is the link's owner that decides.
        QTest::newRow("another user's link in the user's folder")
            << scene({a, b, "a/lumirett link other ../b"}) << "a/lumirett"
            << QByteArray("other owner in a") << QStringList{a, "a/lumirett link other ../b", b};
        // Another user's link is never followed, also where that user owns the folder.
        QTest::newRow("a link of the folder's owner, in a sticky folder for all")
            << scene({a, b, "c dir 1777 other", "c/lumirett link other ../b"}) << "c/lumirett"
            << QByteArray("other owner in a")
            << QStringList{a, b, "c dir 1777 other", "c/lumirett link other ../b"};
        QTest::newRow("another user's link on the way, in a folder of theirs")
            << scene({a, b, "c dir 0755 other", "c/config link other ../b"}) << "c/config/lumirett"
            << QByteArray("other owner in a")
            << QStringList{a, b, "c dir 0755 other", "c/config link other ../b"};
        // The slash at the end of the link's text makes path resolution follow c/b even where a
        // call asks not to follow a last link, so the other user's link has to be noticed in spite
        // of it.
        QTest::newRow("the user's link through another user's link")
            << scene({a, b, "c dir 1777 me", "c/b link other ../b", "a/lumirett link me ../c/b/"})
            << "a/lumirett" << QByteArray("other owner in a")
            << QStringList{a, b, "c dir 1777 me", "c/b link other ../b",
                           "a/lumirett link me ../c/b/"};
        QTest::newRow("a path back up")
            << scene({a, b}) << "a/../b" << QByteArray("entered in b") << QStringList{a, b};
        // Here the link is the user's own and the folder behind it is not: following the link does
        // not replace the check of the folder's owner.
        QTest::newRow("the user's link to another user's folder")
            << scene({a, "d dir 0777 other", "a/lumirett link me ../d"}) << "a/lumirett"
            << QByteArray("other owner in a")
            << QStringList{a, "a/lumirett link me ../d", "d dir 0777 other"};
        // Missing folders on the path are made, but the missing target of a link is not: "gone" is
        // absent from the tree afterwards.
        QTest::newRow("a link that dangles makes nothing")
            << scene({a, "a/lumirett link me ../gone"}) << "a/lumirett"
            << QByteArray("failed ENOENT in a") << QStringList{a, "a/lumirett link me ../gone"};
        QTest::newRow("a link to itself")
            << scene({a, "a/lumirett link me lumirett"}) << "a/lumirett"
            << QByteArray("failed ELOOP in a") << QStringList{a, "a/lumirett link me lumirett"};
        QTest::newRow("a file in the way")
            << scene({a, "a/config file 0644 me \"x\""}) << "a/config/lumirett"
            << QByteArray("failed ENOTDIR in a") << QStringList{a, "a/config file 0644 me \"x\""};
        QTest::newRow("a file at the folder's name")
            << scene({a, "a/lumirett file 0600 me \"\""}) << "a/lumirett"
            << QByteArray("failed ENOTDIR in a") << QStringList{a, "a/lumirett file 0600 me \"\""};
        // The step runs unprivileged because root may write in a folder of mode 0555, and then no
        // EACCES would come.
        QTest::newRow("a folder that takes no new one")
            << testing::Scene{.entries = {"a dir 0555 me"}, .unprivileged = true} << "a/lumirett"
            << QByteArray("failed EACCES in a") << QStringList{"a dir 0555 me"};
    }
    void enter()
    {
        QFETCH(testing::Scene, scene);
        QFETCH(QString, path);
        QFETCH(QStringList, after);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The root's path is known only now, so the rows cannot contain it: "a/lumirett link me
        // @/b" gets its real target here. The same replacement in `after` keeps the two trees
        // comparable.
        for (QString& entry : scene.entries)
            entry.replace(u'@', root.path());
        for (QString& entry : after)
            entry.replace(u'@', root.path());
        const testing::SceneRun run =
            testing::runScene(root.path(), scene, [&] { return enterIn(root.path(), path); });
        if (run.status == testing::SceneRun::Status::Skipped)
            QSKIP(qPrintable(run.why));
        QVERIFY2(run.status == testing::SceneRun::Status::Done, qPrintable(run.why));
        // QTEST reads the expected text from the column "result" itself, which is why no QFETCH
        // names it.
        QTEST(run.result, "result");
        QCOMPARE(run.after, testing::sortedEntries(after));
    }

    // Folders made under any umask get mode 0700: the user's own, usable, and no one else's.
    void madeUnderAnyUmask_data()
    {
        QTest::addColumn<int>("umask");
        QTest::newRow("022") << 022;
        QTest::newRow("077") << 077;
        // A folder asked for with mode 0700 would come out as 0000 under this umask, and as 0500
        // under 0277; both must still end as 0700 and take a subfolder.
        QTest::newRow("0700: nothing for the user") << 0700;
        QTest::newRow("0277: only write for the user") << 0277;
        QTest::newRow("0777: nothing at all") << 0777;
        QTest::newRow("0: everything for everyone") << 0;
    }
    void madeUnderAnyUmask()
    {
        QFETCH(int, umask);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Without privileges, missing permission bits on a/config would stop the making of
        // lumirett in it, whereas root would get past them.
        const testing::Scene scene{.entries = {"a dir 0755 me"}, .unprivileged = true};
        const testing::SceneRun run = testing::runScene(root.path(), scene, [&] {
            ::umask(mode_t(umask));
            return enterIn(root.path(), QStringLiteral("a/config/lumirett"));
        });
        if (run.status == testing::SceneRun::Status::Skipped)
            QSKIP(qPrintable(run.why));
        QVERIFY2(run.status == testing::SceneRun::Status::Done, qPrintable(run.why));
        QCOMPARE(run.result, QByteArray("entered in a/config/lumirett"));
        QCOMPARE(run.after, testing::sortedEntries({"a dir 0755 me", "a/config dir 0700 me (new)",
                                                    "a/config/lumirett dir 0700 me (new)"}));
    }

    // The path is refused for its form alone, so the test needs no scene; it also requires the
    // current directory to stay as it was.
    void relativePath()
    {
        const QString before = QDir::currentPath();
        const platform::FolderEntry entry = platform::enterOwnFolder("lumirett");
        QCOMPARE(entry.outcome, platform::FolderEntry::Outcome::Failed);
        QCOMPARE(entry.error, EINVAL);
        QCOMPARE(QDir::currentPath(), before);
    }
};

QTEST_GUILESS_MAIN(OwnFolderTest)
#include "tst_ownfolder.moc"
