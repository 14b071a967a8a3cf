// What a screen reader hears of the program's windows: the monitor window as a frame named by its
// caption, with its face named by what it shows; the window, its menu and the info window read in
// full.
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "info/info.h"
#include "platform/widgets/accessible.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "resources/resources.h"
#include "support/accessible_text.h"
#include "support/current_directory.h"

#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QtTest>

#include <memory>

// The tests query Qt's accessibility interfaces directly, so no screen reader has to run.
class AccessibleWindowsTest : public QObject {
    Q_OBJECT

private:
    // A member, so that it exists before initTestCase checks it and lasts until the last test is
    // over.
    testing::TemporaryCurrentDirectory m_dir;

private Q_SLOTS:
    // Qt Test runs this once before the tests, and skips them all if a check here fails.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        initResources();
        // Has to come before any window is asked for its interface, because Qt caches the
        // interface it first makes for an object.
        platform::installAccessibility();
    }

    void monitorWindowReads()
    {
        // Declared before the form, so that it is destroyed after it.
        fakes::ScopedFakeSystem fake;
        fake->resources = 80;
        fake->freeBytes = 8 * 1024 * 1024;
        TForm1 form;
        // Calls the timer's handler by hand, so that the readings set above reach the controls
        // without waiting for a tick.
        form.Timer1Timer(form.Timer1);
        QCOMPARE(nameOf(&form), QStringLiteral("Lumirett 1.0"));
        QCOMPARE(nameOf(form.Panel4), form.Panel4->caption());
        // The comparison above would also pass with two empty texts; this rules that out.
        QVERIFY(!form.Panel4->caption().isEmpty());
        QCOMPARE(descriptionOf(form.Panel4),
                 QStringLiteral("gesamter freier Speicher für  WIndows"));
        QCOMPARE(nameOf(form.Panel6), form.Panel6->caption());
        QCOMPARE(descriptionOf(form.Panel6), QStringLiteral("Speichergewinn bzw. Speicherverlust"));
        QCOMPARE(nameOf(form.Label1), QStringLiteral("Windows"));
        QCOMPARE(nameOf(form.Label2), QStringLiteral("geht es"));
        QCOMPARE(nameOf(form.lumirettLabel), QStringLiteral("sehr gut"));
        QCOMPARE(nameOf(form.gruenImage), QStringLiteral("grünes lachendes Gesicht"));
        QCOMPARE(descriptionOf(form.gruenImage),
                 QStringLiteral("Popup-Menu mit rechter Maustaste"));

        // The window's interface reaches the controls, so a reader walking it finds them all.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
        QVERIFY(window);
        QStringList names;
        // Walks the direct children and goes no deeper, so a control moved into a nested container
        // would drop out of the list.
        for (int i = 0; i < window->childCount(); ++i)
            names << window->child(i)->text(QAccessible::Name);
        // Asks for membership rather than equality: the order of the children and any further ones
        // do not matter here.
        QVERIFY(names.contains(QStringLiteral("sehr gut")));
        QVERIFY(names.contains(form.Panel4->caption()));
    }

    // Only a window built from a plain widget becomes a frame; its parts and the windows of their
    // own kind keep the roles Qt gives them.
    void windowRoles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("role");
        QTest::newRow("plain window") << "window" << int(QAccessible::Window);
        // The one row whose widget has a parent. Without a window flag of its own it is a part of
        // that parent, not a window.
        QTest::newRow("plain widget inside") << "part" << int(QAccessible::Client);
        QTest::newRow("dialog") << "dialog" << int(QAccessible::Dialog);
        QTest::newRow("menu") << "menu" << int(QAccessible::PopupMenu);
        QTest::newRow("monitor window") << "monitor" << int(QAccessible::Window);
        QTest::newRow("info window") << "info" << int(QAccessible::Dialog);
    }
    void windowRoles()
    {
        QFETCH(QString, kind);
        QFETCH(int, role);
        fakes::ScopedFakeSystem fake;
        // Parent for the "part" row. It is declared before `shown`, so the child is deleted first
        // and takes itself off the parent, which would otherwise delete it a second time.
        QWidget window;
        std::unique_ptr<QWidget> shown;
        // The last branch takes whatever is left, which today is "info"; a new kind needs a branch
        // before it, or its row would test the info window.
        if (kind == u"window")
            shown = std::make_unique<QWidget>();
        else if (kind == u"part")
            shown = std::make_unique<QWidget>(&window);
        else if (kind == u"dialog")
            shown = std::make_unique<QDialog>();
        else if (kind == u"menu")
            shown = std::make_unique<QMenu>();
        else if (kind == u"monitor")
            shown = std::make_unique<TForm1>();
        else
            shown = std::make_unique<TInfoFenster>();
        // The role is read from a window that was never shown, so it must not depend on being
        // mapped. Both sides are int because the table's column is.
        QCOMPARE(int(roleOf(shown.get())), role);
    }

    // The face a reader finds among the window's parts is the one shown, named by what it shows
    // and described by the window's hint; the hidden faces are marked invisible.
    void shownFaceReads_data()
    {
        // The type of the column must match what the rows stream in, hence the suffix in 80u. The
        // plain literals of the other two columns are turned into QString from UTF-8, which keeps
        // the umlaut.
        QTest::addColumn<unsigned>("resources");
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("name");
        QTest::newRow("green") << 80u << "gruenImage"
                               << "grünes lachendes Gesicht";
        QTest::newRow("yellow") << 50u << "gelbImage"
                                << "gelbes verunsichertes Gesicht";
        QTest::newRow("red") << 10u << "rotImage"
                             << "rotes besorgtes Gesicht";
    }
    void shownFaceReads()
    {
        QFETCH(unsigned, resources);
        QFETCH(QString, face);
        QFETCH(QString, name);
        fakes::ScopedFakeSystem fake;
        fake->resources = resources;
        TForm1 form;
        // Needed for the invisible state: the children of a window that is not shown are not
        // visible either, and all three faces would land in `hidden`.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.Timer1Timer(form.Timer1);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
        QVERIFY(window);
        QStringList shown;
        QStringList hidden;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* child = window->child(i);
            // Leaves the labels and panels out, so that the two lists hold pictures only.
            if (child->role() != QAccessible::Graphic)
                continue;
            (child->state().invisible ? hidden : shown) << child->object()->objectName();
            // These checks are passed over when no picture bears the expected name; the comparison
            // of `shown` after the loop catches that case.
            if (child->object()->objectName() == face) {
                QCOMPARE(child->text(QAccessible::Name), name);
                QCOMPARE(child->text(QAccessible::Description),
                         QStringLiteral("Popup-Menu mit rechter Maustaste"));
            }
        }
        // Exactly one picture may be visible. With 50 that is gelbImage, and the two others must
        // be in `hidden`, so a fourth picture in the window would fail here too.
        QCOMPARE(shown, QStringList{face});
        QCOMPARE(hidden.size(), 2);
    }

    // Reads the entries from the menu's interface without opening the menu.
    void menuReads()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(form.PopupMenu1);
        QVERIFY(menu);
        QStringList items;
        for (int i = 0; i < menu->childCount(); ++i)
            items << menu->child(i)->text(QAccessible::Name);
        // Compares the whole list, so an entry added, removed, renamed or moved fails the test.
        QCOMPARE(items, QStringList({"Oben links", "Unten rechts", "SystemInfo...", "Farbe",
                                     "Zähler auf 0", "DRAL-Info", "Ende"}));
    }

    void infoWindowReads()
    {
        TInfoFenster window;
        QCOMPARE(nameOf(&window), QStringLiteral("Info zu Lumirett"));
        QCOMPARE(nameOf(window.DSLabel1), QStringLiteral("Lumirett"));
        // A right name is not enough: the role decides whether a reader announces a text or
        // something to press, as with the button below.
        QCOMPARE(roleOf(window.DSLabel1), QAccessible::StaticText);
        QCOMPARE(nameOf(window.Label4), QStringLiteral("FREEWARE"));
        QCOMPARE(nameOf(window.OKButton), QStringLiteral("OK"));
        QCOMPARE(roleOf(window.OKButton), QAccessible::Button);
    }
};

// Makes the QApplication that widgets need before it builds the test object.
QTEST_MAIN(AccessibleWindowsTest)
#include "tst_accessible_windows.moc"
