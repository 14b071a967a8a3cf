// The info window: its frame, its stacking and tab order, its looks against a reference picture,
// centring, and every way it closes; each showing builds and frees its own window.
#include "app/tform1.h"
#include "controls/dslabel.h"
#include "fakes/fake_system.h"
#include "info/info.h"
#include "platform/widgets/application.h"
#include "platform/widgets/image.h"
#include "resources/resources.h"
#include "support/current_directory.h"
#include "support/modal.h"
#include "support/pixel_helpers.h"
#include "support/reference_picture.h"

#include <QPointer>
#include <QScreen>
#include <QtTest>

using testing::keyTarget;
using testing::NextModal;

namespace {

// Checks the info window in two ways. Slots about its build, looks and placing create a
// TInfoFenster directly and inspect it without a modal loop. Slots about closing, freeing and
// ownership go through TForm1::Info1Click(), which returns only after the window has closed, so a
// NextModal set up beforehand acts on the window from inside the loop. Results go into locals that
// the slot checks afterwards, and a QPointer shows whether the window was freed. Each callback has
// to end with the window closed, or the slot would never go on.
enum class CloseBy { Key, Click, CloseRequest };

} // namespace

class InfoTest : public QObject {
    Q_OBJECT

private:
    testing::TemporaryCurrentDirectory m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        initResources();
        // looks() compares pixels, so the look is fixed once, before any slot builds a window.
        testpixels::useFixedLook();
    }

    void windowFrame()
    {
        TInfoFenster window;
        QCOMPARE(window.objectName(), QStringLiteral("InfoFenster"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Info zu Lumirett"));
        // Minimum and maximum both equal the current size, so the user cannot resize the window.
        QCOMPARE(window.minimumSize(), window.size());
        QCOMPARE(window.maximumSize(), window.size());
        const Qt::WindowFlags flags = window.windowFlags();
        // The mask strips the hint bits and leaves only the window type. Qt::Dialog shares its
        // lowest bit with Qt::Window, so the whole type is compared and not a single flag.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window.font().pixelSize(), 13);
        // keyTarget() sends keys to this widget first, so in the closing tests a key reaches the
        // OK button unless a row moves the focus.
        QCOMPARE(window.focusWidget(), window.OKButton);
    }

    void storedOrder()
    {
        TInfoFenster window;
        QStringList onWindow;
        // Direct children only: a recursive search would mix the panel's labels into the window's
        // own list.
        for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            onWindow << child->objectName();
        QCOMPARE(onWindow, QStringList({"Panel1", "OKButton"}));
        // Later controls lie over earlier ones: the children's order is their stacking order.
        QStringList onPanel;
        for (const QWidget* child :
             window.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            onPanel << child->objectName();
        QCOMPARE(onPanel, QStringList({"ProgramIcon", "Version", "Label4", "Label2", "Label7",
                                       "Label5", "DSLabel1", "Label1", "Label3"}));
        // The tab order: the panel first, the button second.
        QList<QWidget*> chain;
        // The focus chain is a ring that leads back to the window, which ends the loop. It also
        // holds widgets that take no focus, so only the relative order of panel and button is
        // checked.
        for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
            chain << w;
        // indexOf() gives -1 for a missing widget, which would pass the comparison below.
        QVERIFY(chain.indexOf(window.Panel1) >= 0);
        QVERIFY(chain.indexOf(window.Panel1) < chain.indexOf(window.OKButton));
    }

    // The window as the user sees it: every place, colour, font, bevel and the button's glyph.
    void looks()
    {
        TInfoFenster window;
        // An empty string means that the pictures match; otherwise the text becomes the failure
        // message. LUMIRETT_REFERENCES must be a string literal, as it is joined to the file name
        // at compile time.
        const QString difference = testing::differenceFromReference(
            window.grab().toImage(), QStringLiteral(LUMIRETT_REFERENCES "/info.png"));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The caption and the task bar show the program icon, at every size of the icon theme.
    void windowIcon()
    {
        TInfoFenster window;
        QList<QSize> sizes;
        for (const int size : kIconSizes)
            sizes.append(QSize(size, size));
        QCOMPARE(window.windowIcon().availableSizes(), sizes);
        // The ratio 1.0 asks for exactly size x size pixels on any screen. QImage's comparison
        // also looks at the pixel format, so the file's picture is converted to that of the
        // pixmap's image first.
        for (const int size : kIconSizes)
            QCOMPARE(window.windowIcon().pixmap(QSize(size, size), 1.0).toImage(),
                     platform::readPicture(iconPath(size))
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    // What the picture cannot show: the controls' kinds and the settings for other states.
    void settingsBeyondThePicture()
    {
        TInfoFenster window;
        QCOMPARE(window.ProgramIcon->picture(), kInfoPicture);
        QCOMPARE(platform::readPicture(window.ProgramIcon->picture()).size(), QSize(240, 180));
        TDSLabel* label = window.DSLabel1;
        QCOMPARE(label->metaObject()->className(), "TDSLabel");
        // Used only while the label is disabled, so the reference picture cannot show it.
        QCOMPARE(label->Shadow().DisabledColor(), platform::clBtnShadow);
        // The layout's values live in the label's own settings object, not as loose properties.
        QVERIFY(!label->property("Shadow.Direction").isValid());
        // Setting an undeclared property on a QObject silently creates a dynamic one, so a
        // mistyped or unmapped layout value would end up in this list.
        QVERIFY(label->dynamicPropertyNames().isEmpty());
        QCOMPARE(window.OKButton->kind(), platform::BitButton::Ok);
        QVERIFY(window.OKButton->isDefault());
    }

    void centredWheneverShown()
    {
        TInfoFenster window;
        window.show();
        // One pixel of tolerance allows for integer rounding: the centre of a screen 1280 wide,
        // pixels 0 to 1279, is 639 and not 639.5.
        const QPoint centre = window.screen()->geometry().center();
        QVERIFY(qAbs(window.frameGeometry().center().x() - centre.x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - centre.y()) <= 1);
        window.hide();
        // Moved away while hidden, so the second showing passes only if the window is centred
        // again each time and not just when first built.
        window.move(3, 5);
        window.show();
        QVERIFY(qAbs(window.frameGeometry().center().x() - centre.x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - centre.y()) <= 1);
    }

    void closes_data()
    {
        QTest::addColumn<CloseBy>("by");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("focusOnPanel");
        const Qt::KeyboardModifiers none;
        QTest::newRow("Escape") << CloseBy::Key << int(Qt::Key_Escape) << none << false;
        QTest::newRow("Shift+Escape") << CloseBy::Key << int(Qt::Key_Escape)
                                      << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Alt+Escape")
            << CloseBy::Key << int(Qt::Key_Escape)
            << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << false;
        // With the focus on the panel, the key does not start at the OK button, so closing must
        // not depend on where the focus is.
        QTest::newRow("Shift+Escape elsewhere in the window")
            << CloseBy::Key << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << true;
        QTest::newRow("Return") << CloseBy::Key << int(Qt::Key_Return) << none << false;
        // The Enter key of the number pad arrives with KeypadModifier, which must not keep it from
        // closing the window.
        QTest::newRow("Enter") << CloseBy::Key << int(Qt::Key_Enter)
                               << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
        QTest::newRow("Space") << CloseBy::Key << int(Qt::Key_Space) << none << false;
        // Rows that do not use the keyboard carry key 0, which closes() never reads for them.
        QTest::newRow("OK clicked") << CloseBy::Click << 0 << none << false;
        QTest::newRow("system menu close") << CloseBy::CloseRequest << 0 << none << false;
    }
    void closes()
    {
        QFETCH(CloseBy, by);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, focusOnPanel);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        QPointer<TInfoFenster> shown;
        bool wasVisible = false;
        bool closedAtOnce = false;
        const NextModal answer([&](QWidget* modal) {
            shown = qobject_cast<TInfoFenster*>(modal);
            QVERIFY(shown);
            wasVisible = shown->isVisible();
            // Set before the key is sent, because keyTarget() looks up the focused widget at that
            // moment.
            if (focusOnPanel)
                shown->Panel1->setFocus();
            switch (by) {
            case CloseBy::Key: QTest::keyClick(keyTarget(shown), Qt::Key(key), modifiers); break;
            case CloseBy::Click: QTest::mouseClick(shown->OKButton, Qt::LeftButton); break;
            case CloseBy::CloseRequest: shown->windowHandle()->close(); break;
            }
            // Read right after the action, so closing must happen synchronously. The window is
            // hidden by now but freed only when its showing ends, so `shown` can still be used.
            closedAtOnce = !shown->isVisible();
            if (!closedAtOnce)
                shown->close(); // keeps a failing row from hanging
        });
        form.Info1Click(form.Info1);
        // Shows that a window really opened; without it, the null pointer checked below would
        // prove nothing.
        QVERIFY(wasVisible);
        QVERIFY(closedAtOnce);
        // Freed when the showing ended.
        QVERIFY(shown.isNull());
        QVERIFY(form.findChildren<TInfoFenster*>().isEmpty());
    }

    void otherKeysKeepItOpen_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("A") << int(Qt::Key_A);
        QTest::newRow("F1") << int(Qt::Key_F1);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void otherKeysKeepItOpen()
    {
        QFETCH(int, key);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        bool stillOpen = false;
        const NextModal answer([&](QWidget* modal) {
            // Each key goes to the focused OK button, where Return or Space would close the
            // window; these must not.
            QTest::keyClick(keyTarget(modal), Qt::Key(key));
            stillOpen = modal->isVisible();
            modal->close();
        });
        form.Info1Click(form.Info1);
        QVERIFY(stillOpen);
    }

    // FormKeyDown() is called directly, with no modal loop. The key must come back unchanged both
    // when the handler closes the window, as for Escape with Shift, and when it does nothing, as
    // for X.
    void previewLeavesTheKey()
    {
        TInfoFenster window;
        int key = Qt::Key_Escape;
        window.show();
        window.FormKeyDown(&window, key, Qt::ShiftModifier);
        QCOMPARE(key, int(Qt::Key_Escape));
        QVERIFY(!window.isVisible());
        key = Qt::Key_X;
        window.show();
        window.FormKeyDown(&window, key, {});
        QCOMPARE(key, int(Qt::Key_X));
        QVERIFY(window.isVisible());
    }

    void freshWindowEachTime()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        QPointer<TInfoFenster> first;
        const NextModal markFirst([&](QWidget* modal) {
            first = qobject_cast<TInfoFenster*>(modal);
            // Marks left on this window must not show in the next one.
            first->Version->setCaption(QStringLiteral("verändert"));
            first->setProperty("seen", true);
            first->OKButton->click();
        });
        form.Info1Click(form.Info1);
        // `first` is null from the start, so only ran() tells a freed window from one that never
        // opened.
        QVERIFY(markFirst.ran());
        QVERIFY(first.isNull());

        QString version;
        // Starts as true so that the test fails if the second callback never runs.
        bool marked = true;
        const NextModal readSecond([&](QWidget* modal) {
            auto* second = qobject_cast<TInfoFenster*>(modal);
            version = second->Version->caption();
            // A dynamic property that was never set reads as an invalid QVariant, so a valid one
            // would mean that the first window had been used again.
            marked = second->property("seen").isValid();
            second->OKButton->click();
        });
        form.Info1Click(form.Info1);
        QCOMPARE(version, QStringLiteral("Version 1.0"));
        QVERIFY(!marked);
    }

    void opensOverTheMonitorWindow()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        // Null is also the expected result, so this check alone could not tell whether the
        // callback ran; `onTop` and `modal` start as false and do.
        QWidget* owner = nullptr;
        bool onTop = false;
        bool modal = false;
        const NextModal answer([&](QWidget* window) {
            owner = window->parentWidget();
            onTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            modal = window->isModal();
            window->close();
        });
        form.Info1Click(form.Info1);
        // The application's, as a dialog of all the program's windows, kept on top as the monitor
        // window is.
        QCOMPARE(owner, nullptr);
        QVERIFY(onTop);
        QVERIFY(modal);
    }
};

// A plain QApplication is enough here: no slot answers a session question or waits for a failure
// report.
QTEST_MAIN(InfoTest)
#include "tst_info.moc"
