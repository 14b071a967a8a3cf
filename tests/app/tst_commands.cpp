// The window commands: the corners, the colour dialog and its file, the reset keys, the end.
#include "app/farbe.h"
#include "app/placement.h"
#include "app/tform1.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_system.h"
#include "platform/desktop/placement_course.h"
#include "platform/desktop/screen.h"
#include "platform/runtime/tricks.h"
#include "support/current_directory.h"
#include "support/modal.h"

#include <QBackingStore>
#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class CommandsTest : public QObject {
    Q_OBJECT

private:
    testing::TemporaryCurrentDirectory m_dir;

    static QByteArray settingsBytes()
    {
        QFile file(QStringLiteral("lumirett.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    static void writeSettings(const QByteArray& bytes)
    {
        QFile file(QStringLiteral("lumirett.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Qt's own colour dialog with its own title, and only the option that keeps it Qt's.
    static void verifyLooksAsAlways(const QColorDialog& dialog)
    {
        QCOMPARE(dialog.windowTitle(), QCoreApplication::translate("QColorDialog", "Select Color"));
        QCOMPARE(dialog.options(), QColorDialog::DontUseNativeDialog);
    }

    // Adds `colour` to the custom colours by the dialog's own button.
    static void addCustomColour(QColorDialog& dialog, QColor colour)
    {
        const QString text = QCoreApplication::translate("QColorDialog", "&Add to Custom Colors");
        QPushButton* add = nullptr;
        for (auto* button : dialog.findChildren<QPushButton*>())
            if (button->text() == text)
                add = button;
        QVERIFY(add);
        dialog.setCurrentColor(colour);
        add->click();
    }

    // Clicks the first custom colour of the dialog, which makes it the current colour.
    static void clickFirstCustomColour(QColorDialog& dialog)
    {
        const QString text = QCoreApplication::translate("QColorDialog", "&Custom colors");
        QWidget* grid = nullptr;
        for (const auto* label : dialog.findChildren<QLabel*>())
            if (label->text() == text)
                grid = label->buddy();
        QVERIFY(grid);
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(4, 4));
    }

    // The colour dialogs the window holds between uses: none with the trick dialog-per-use
    // (platform/runtime/tricks.h), which builds one for each use, its one dialog without it.
    static qsizetype dialogsKept() { return tricks::isOn(tricks::Trick::DialogPerUse) ? 0 : 1; }

    // Answers the next colour dialog: records the colour it opened on, then picks `pick` and
    // presses OK, or cancels when `pick` is invalid.
    [[nodiscard]] static testing::NextModal answerColorDialog(QColor pick, QColor* openedOn)
    {
        return testing::NextModal([pick, openedOn](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            QVERIFY(dialog);
            verifyLooksAsAlways(*dialog);
            *openedOn = dialog->currentColor();
            if (!pick.isValid()) {
                dialog->reject();
                return;
            }
            dialog->setCurrentColor(pick);
            dialog->accept();
        });
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { QFile::remove(QStringLiteral("lumirett.ini")); }

    void bottomRightAgainstAFrame_data()
    {
        QTest::addColumn<QSize>("fullScreen");
        QTest::addColumn<QSize>("outer");
        QTest::addColumn<QPoint>("framePos");
        // A full-screen client area of 1280 x (1024 - caption 22), a frame of 1 + 22 + 1 px.
        QTest::newRow("framed") << QSize(1280, 1002) << QSize(164, 118) << QPoint(1096, 884);
        QTest::newRow("unframed") << QSize(1024, 768) << QSize(162, 94) << QPoint(842, 674);
        QTest::newRow("screen smaller than window")
            << QSize(100, 50) << QSize(162, 94) << QPoint(-82, -44);
        QTest::newRow("16-bit wrap")
            << QSize(40000, 1000) << QSize(162, 94) << QPoint(40000 - 182 - 65536, 906);
    }
    void bottomRightAgainstAFrame()
    {
        QFETCH(QSize, fullScreen);
        QFETCH(QSize, outer);
        QFETCH(QPoint, framePos);
        QCOMPARE(placement::bottomRight(fullScreen, outer), framePos);
    }

    // The right and bottom edges of what windows may take, less the caption bar at the bottom.
    void fullScreenClientArea_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<int>("caption");
        QTest::addColumn<QSize>("area");
        QTest::newRow("panel at the bottom") << QRect(0, 0, 1280, 984) << 22 << QSize(1280, 962);
        QTest::newRow("panels left and top")
            << QRect(48, 24, 1232, 1000) << 22 << QSize(1280, 1002);
        QTest::newRow("not framed") << QRect(0, 0, 1024, 768) << 0 << QSize(1024, 768);
        QTest::newRow("second screen on the right")
            << QRect(1920, 0, 1280, 1024) << 30 << QSize(3200, 994);
        QTest::newRow("caption taller than the screen")
            << QRect(0, 0, 100, 10) << 30 << QSize(100, 0);
    }
    void fullScreenClientArea()
    {
        QFETCH(QRect, available);
        QFETCH(int, caption);
        QTEST(placement::fullScreenClientArea(available, caption), "area");
    }

    // The start's and "Unten rechts"'s place as the window manager's frame becomes known: reported
    // before the window is mapped, after it, or never; at a scale of 1 and 2; with a panel at the
    // bottom and at the top of a screen of 1280 x 1024 window pixels. The frame and the panels are
    // given in device pixels, as the window manager and the X server give them.
    void bottomRightAsTheFrameBecomesKnown_data()
    {
        QTest::addColumn<QRect>("availablePixels");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("reported"); // 0 before mapping, 1 after, 2 never
        QTest::addColumn<QPoint>("client");
        const QRect bottomPanel(0, 0, 1280, 994);
        const QRect topPanel(0, 30, 1280, 994);
        const QRect bottomPanel2(0, 0, 2560, 1988);
        const QRect topPanel2(0, 60, 2560, 1988);
        // A frame of 1 px with a caption of 20 px: outer 164 x 115 at a scale of 1; at 2 the border
        // rounds to 1 window pixel and the caption is 10.
        QTest::newRow("1, panel at the bottom, before mapping")
            << bottomPanel << 1.0 << 0 << QPoint(1097, 879);
        QTest::newRow("1, panel at the bottom, after mapping")
            << bottomPanel << 1.0 << 1 << QPoint(1097, 879);
        QTest::newRow("1, panel at the bottom, never")
            << bottomPanel << 1.0 << 2 << QPoint(1098, 900);
        QTest::newRow("1, panel at the top, before mapping")
            << topPanel << 1.0 << 0 << QPoint(1097, 909);
        QTest::newRow("1, panel at the top, after mapping")
            << topPanel << 1.0 << 1 << QPoint(1097, 909);
        QTest::newRow("1, panel at the top, never") << topPanel << 1.0 << 2 << QPoint(1098, 930);
        QTest::newRow("2, panel at the bottom, before mapping")
            << bottomPanel2 << 2.0 << 0 << QPoint(1097, 889);
        QTest::newRow("2, panel at the bottom, after mapping")
            << bottomPanel2 << 2.0 << 1 << QPoint(1097, 889);
        QTest::newRow("2, panel at the bottom, never")
            << bottomPanel2 << 2.0 << 2 << QPoint(1098, 900);
        QTest::newRow("2, panel at the top, before mapping")
            << topPanel2 << 2.0 << 0 << QPoint(1097, 919);
        QTest::newRow("2, panel at the top, after mapping")
            << topPanel2 << 2.0 << 1 << QPoint(1097, 919);
        QTest::newRow("2, panel at the top, never") << topPanel2 << 2.0 << 2 << QPoint(1098, 930);
    }
    void bottomRightAsTheFrameBecomesKnown()
    {
        QFETCH(QRect, availablePixels);
        QFETCH(qreal, scale);
        QFETCH(int, reported);
        QFETCH(QPoint, client);
        const QRect available =
            platform::screen::availableInWindowPixels(availablePixels, {}, scale);
        const QMargins frame = platform::frameInWindowCoordinates(QMargins(1, 20, 1, 1), scale);
        platform::PlacementCourse course(platform::FrameSource::Reported);
        QPoint at = course
                        .place([&](const QMargins& known) {
                            return placement::bottomRightOf(available, QSize(162, 94), known);
                        })
                        .client;
        auto follow = [&at](const platform::PlacementCourse::Step& step) {
            if (step.kind == platform::PlacementCourse::Step::Kind::Move)
                at = step.client;
        };
        if (reported == 0)
            follow(course.frameReported(frame));
        follow(course.mapped(at));
        if (reported == 1)
            follow(course.frameReported(frame));
        follow(course.movedTo(at));
        QCOMPARE(at, client);
        QVERIFY(course.holding());
    }

    void corners()
    {
        fakes::ScopedFakeSystem fake;
        fakes::FakeScreen screen;
        TForm1 form(nullptr, &screen);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The offscreen platform gives shown windows a frame, so the outer size is larger.
        const QSize outer = form.frameGeometry().size();
        const int caption = form.geometry().top() - form.frameGeometry().top();
        QVERIFY(outer.width() > 162 && outer.height() > 94 && caption > 0);
        QCOMPARE(form.size(), QSize(162, 94));

        // Start-up placed the window before its frame was known; it is placed again for it.
        QCOMPARE(form.frameGeometry().topLeft(),
                 QPoint(1280 - outer.width() - 20, 1004 - caption - outer.height()));
        form.Obenlinks1->trigger();
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(0, 0));
        form.Untenrechts1->trigger();
        QCOMPARE(form.frameGeometry().topLeft(),
                 QPoint(1280 - outer.width() - 20, 1004 - caption - outer.height()));
        // The corner follows the screen as it is at the time of the command: a screen of another
        // size, the primary screen on the right of another, a panel at the top.
        screen.areaValue = {QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)};
        form.Untenrechts1->trigger();
        QCOMPARE(form.frameGeometry().topLeft(),
                 QPoint(800 - outer.width() - 20, 600 - caption - outer.height()));
        screen.areaValue = {QRect(1280, 0, 1024, 768), QRect(1280, 30, 1024, 738)};
        form.Untenrechts1->trigger();
        QCOMPARE(form.frameGeometry().topLeft(),
                 QPoint(2304 - outer.width() - 20, 768 - caption - outer.height()));
        // The top-left corner of the room the panel leaves.
        form.Obenlinks1->trigger();
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(1280, 30));
    }

    // A change of the screen or its panels keeps a window the program put at a corner at the
    // corner of the new free room; a window moved elsewhere stays while it is still wholly in
    // that room, and goes back to the corner it was last put at when it is not.
    void screenChanges_data()
    {
        QTest::addColumn<bool>("topLeft");
        QTest::addColumn<QPoint>("movedTo"); // by the user, after the corner; (-1, -1): not moved
        QTest::addColumn<QRect>("newScreen");
        QTest::addColumn<QRect>("newAvailable");
        QTest::addColumn<bool>("toCorner");
        const QPoint stays(-1, -1);
        const QRect small(0, 0, 800, 600);
        const QRect large(0, 0, 1920, 1080);
        QTest::newRow("bottom-right, screen shrinks") << false << stays << small << small << true;
        QTest::newRow("top-left, screen shrinks") << true << stays << small << small << true;
        QTest::newRow("top-left, a panel at the top")
            << true << stays << QRect(0, 0, 1280, 1024) << QRect(0, 40, 1280, 984) << true;
        QTest::newRow("moved, still on the smaller screen")
            << false << QPoint(300, 200) << small << small << false;
        QTest::newRow("moved, partly off the smaller screen")
            << false << QPoint(700, 200) << small << small << true;
        QTest::newRow("bottom-right, the screen grows") << false << stays << large << large << true;
        QTest::newRow("moved, the screen grows")
            << false << QPoint(300, 200) << large << large << false;
        QTest::newRow("bottom-right, the primary moves to the right")
            << false << stays << QRect(1280, 0, 1280, 1024) << QRect(1280, 0, 1280, 1024) << true;
    }
    void screenChanges()
    {
        QFETCH(bool, topLeft);
        QFETCH(QPoint, movedTo);
        QFETCH(QRect, newScreen);
        QFETCH(QRect, newAvailable);
        QFETCH(bool, toCorner);
        fakes::ScopedFakeSystem fake;
        fakes::FakeScreen screen;
        TForm1 form(nullptr, &screen);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (topLeft)
            form.Obenlinks1->trigger();
        if (movedTo != QPoint(-1, -1)) {
            form.move(movedTo);
            QCOMPARE(form.frameGeometry().topLeft(), movedTo);
        }
        const QPoint before = form.frameGeometry().topLeft();
        const QSize outer = form.frameGeometry().size();
        const int caption = form.geometry().top() - form.frameGeometry().top();

        screen.change({newScreen, newAvailable});
        const QRect newArea = newAvailable;
        const QPoint corner =
            topLeft ? newArea.topLeft()
                    : QPoint(newArea.x() + newArea.width() - outer.width() - 20,
                             newArea.y() + newArea.height() - caption - outer.height());
        QCOMPARE(form.frameGeometry().topLeft(), toCorner ? corner : before);
        QVERIFY(newArea.contains(form.frameGeometry()));
    }

    void colourDialogOkSavesAndCancelLeavesAlone()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        QColor openedOn;

        // First use: opens on black, whatever the window's colour.
        const auto firstChoice = answerColorDialog(QColor(1, 2, 3), &openedOn);
        form.Farbe1->trigger();
        QVERIFY(firstChoice.ran());
        QCOMPARE(openedOn, QColor(Qt::black));
        QCOMPARE(form.color(), 0x030201);
        QCOMPARE(settingsBytes(), QByteArray("197121\r\n"));
        QCOMPARE(form.grab().toImage().pixelColor(1, 1), QColor(1, 2, 3));

        // Cancel: the file and the colour stay.
        writeSettings("kept");
        const auto cancel = answerColorDialog(QColor(), &openedOn);
        form.Farbe1->trigger();
        QVERIFY(cancel.ran());
        QCOMPARE(openedOn, QColor(1, 2, 3));
        QCOMPARE(form.color(), 0x030201);
        QCOMPARE(settingsBytes(), QByteArray("kept"));

        // OK on the colour the window has rewrites the file all the same.
        const auto sameChoice = answerColorDialog(QColor(1, 2, 3), &openedOn);
        form.Farbe1->trigger();
        QVERIFY(sameChoice.ran());
        QCOMPARE(settingsBytes(), QByteArray("197121\r\n"));

        // Each use builds its own dialog and destroys it: the trick dialog-per-use
        // (platform/runtime/tricks.h). Without it, the window keeps one dialog for every use.
        QCOMPARE(form.findChildren<QColorDialog*>().size(), dialogsKept());
    }

    // What a use of the colour dialog leaves for the next one, although each builds its own: the
    // colour last chosen with OK, and the custom colours, which the next use adds to after them,
    // also when it opens on one of them.
    void colourDialogKeepsItsStateAcrossUses_data()
    {
        QTest::addColumn<QColor>("earlierChoice");
        QTest::addColumn<QColor>("pick");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QColor>("nextOpensOn");
        const QColor none;
        const QColor earlier(40, 50, 60);
        const QColor pick(10, 20, 30);
        const QColor custom(1, 1, 1);
        QTest::newRow("OK") << none << pick << true << pick;
        QTest::newRow("Cancel, the first use") << none << pick << false << QColor(Qt::black);
        QTest::newRow("Cancel after an OK") << earlier << pick << false << earlier;
        QTest::newRow("OK after an OK") << earlier << pick << true << pick;
        QTest::newRow("OK on the added custom colour") << none << custom << true << custom;
        QTest::newRow("OK on it after an OK") << earlier << custom << true << custom;
    }
    void colourDialogKeepsItsStateAcrossUses()
    {
        QFETCH(QColor, earlierChoice);
        QFETCH(QColor, pick);
        QFETCH(bool, ok);
        QFETCH(QColor, nextOpensOn);
        const QColor custom(1, 1, 1);
        const QColor secondCustom(2, 2, 2);
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, Qt::white);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        QColor openedOn;
        if (earlierChoice.isValid()) {
            const auto earlier = answerColorDialog(earlierChoice, &openedOn);
            form.Farbe1->trigger();
            QVERIFY(earlier.ran());
        }

        QPointer<QColorDialog> first;
        const testing::NextModal firstUse([&](QWidget* modal) {
            first = qobject_cast<QColorDialog*>(modal);
            QVERIFY(first);
            addCustomColour(*first, custom);
            first->setCurrentColor(pick);
            ok ? first->accept() : first->reject();
        });
        form.Farbe1->trigger();
        QVERIFY(firstUse.ran());
        QCOMPARE(first.isNull(), dialogsKept() == 0);
        QCOMPARE(form.findChildren<QColorDialog*>().size(), dialogsKept());

        QColor shownCustom;
        const testing::NextModal secondUse([&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            QVERIFY(dialog);
            verifyLooksAsAlways(*dialog);
            QCOMPARE(dialog == first, dialogsKept() == 1);
            openedOn = dialog->currentColor();
            addCustomColour(*dialog, secondCustom);
            clickFirstCustomColour(*dialog);
            shownCustom = dialog->currentColor();
            dialog->reject();
        });
        form.Farbe1->trigger();
        QVERIFY(secondUse.ran());
        QCOMPARE(openedOn, nextOpensOn);
        // The first use's custom colour is in the second's grid; the second adds after it.
        QCOMPARE(shownCustom, custom);
        QCOMPARE(QColorDialog::customColor(0), custom);
        QCOMPARE(QColorDialog::customColor(1), secondCustom);
        QCOMPARE(form.findChildren<QColorDialog*>().size(), dialogsKept());
    }

    void colourChoiceIsUsedAtTheNextStart()
    {
        QColor openedOn;
        {
            fakes::ScopedFakeSystem fake;
            TForm1 form;
            const auto red = answerColorDialog(QColor(255, 0, 0), &openedOn);
            form.Farbe1->trigger();
        }
        QCOMPARE(settingsBytes(), QByteArray("255\r\n"));
        fakes::ScopedFakeSystem fake;
        TForm1 next;
        QCOMPARE(next.color(), platform::clRed);
    }

    void savedFileReplacesALongerOne()
    {
        writeSettings(QByteArray(300, '7') + "\r\nmore lines\r\n");
        FarbeSchreiben(-16);
        QCOMPARE(settingsBytes(), QByteArray("-16\r\n"));
        QCOMPARE(FarbeLesen(0), -16);
    }

    void escapeResets_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("resets");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Escape") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Ctrl+Escape") << int(Qt::Key_Escape) << int(Qt::ControlModifier) << true;
        QTest::newRow("another key") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
    }
    void escapeResets()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, resets);
        fakes::ScopedFakeSystem fake;
        fake->freeBytes = 5000;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        fake->freeBytes = 7000;
        QTest::keyClick(&form, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Referenzwert, resets ? 7000 : 5000);
    }

    void heldEscapeResetsWithEveryRepeat()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        for (int repeat = 0; repeat < 3; ++repeat) {
            fake->freeBytes = 1000 + repeat;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(),
                            repeat > 0);
            QCoreApplication::sendEvent(&form, &press);
            QCOMPARE(Referenzwert, 1000 + repeat);
        }
    }

    void endClosesTheWindowAfterTheInfoWindow()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool visibleDuringInfo = false;
        QString infoTitle;
        const testing::NextModal answer([&](QWidget* modal) {
            visibleDuringInfo = form.isVisible();
            infoTitle = modal->windowTitle();
            modal->close();
        });
        form.Ende1->trigger();
        QCOMPARE(infoTitle, QStringLiteral("Info zu Lumirett"));
        QVERIFY(visibleDuringInfo);
        QVERIFY(!form.isVisible());
    }

    // Closed, the popup menu keeps a picture of one pixel; opened again, it is painted whole at
    // its size and looks as it did the first time, with the same items. The fonts dropped after
    // it closes leave the window's own texts as they were: the trick popup-release
    // (platform/runtime/tricks.h). Without it, the closed menu keeps its picture at its size.
    void closedMenuHoldsNoPictureAndOpensAsBefore()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QImage window = form.grab().toImage();
        QMenu* menu = form.PopupMenu1;
        const QList<QAction*> actions = menu->actions();
        QImage firstLook;
        for (int opening = 0; opening < 2; ++opening) {
            menu->popup(form.mapToGlobal(QPoint(40, 60)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QTRY_COMPARE(menu->backingStore()->size(), menu->size());
            const QImage look = menu->grab().toImage();
            if (opening == 0)
                firstLook = look;
            else
                QCOMPARE(look, firstLook);
            QCOMPARE(menu->actions(), actions);
            menu->hide();
            const bool released = tricks::isOn(tricks::Trick::PopupRelease);
            QTRY_COMPARE(menu->backingStore()->size(), released ? QSize(1, 1) : menu->size());
            QCOMPARE(form.grab().toImage(), window);
        }
    }
};

QTEST_MAIN(CommandsTest)
#include "tst_commands.moc"
