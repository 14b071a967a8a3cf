// Start-up of the monitor window: the window, its stacking order and its looks against reference
// pictures, the faces on the window's colour, the saved colour, the corner, the reference value,
// and the failure path of a bad settings line.
#include "app/tform1.h"
#include "fakes/fake_screen.h"
#include "fakes/fake_system.h"
#include "platform/widgets/application.h"
#include "platform/widgets/image.h"
#include "resources/resources.h"
#include "support/current_directory.h"
#include "support/modal.h"
#include "support/pixel_helpers.h"
#include "support/reference_picture.h"

#include <QAbstractButton>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QtTest>

// Builds the window against a fake system, in some tests with a fake screen, and checks what the
// constructor leaves behind in fields, globals, pixels and position. Construction reads
// lumirett.ini and sets the globals Form1, Referenzwert and WinFlags, so the file and the fake's
// values must be in place before the form is created. Calling Timer1Timer by hand stands for one
// tick: it makes a readout and brings up the face that fits the fake's resources. Pictures come
// from grab(), which works without a window on screen.
class StartupTest : public QObject {
    Q_OBJECT

private:
    // The settings file is named without a directory and so resolves against the current
    // directory. As a member this object outlives every test that writes or removes that file.
    testing::TemporaryCurrentDirectory m_dir;

    // The light grey the faces are drawn on in their pictures.
    static constexpr QRgb kPictureBackground = 0xFFEFEFEF;

    // The monitor window after a readout, in `storedColour` (its saved colour; none when
    // negative), and where its face lies.
    static QImage renderedWindow(int storedColour, QRect* face = nullptr)
    {
        TForm1 form;
        // A tick of its own could repeat the readout at an unknown moment; the single readout
        // below is made by hand instead.
        form.Timer1->stop();
        // The sign alone decides, so this helper cannot be given a system colour such as -16,
        // which is negative as well.
        if (storedColour >= 0)
            form.setColor(storedColour);
        form.Timer1Timer(form.Timer1);
        // Asks isHidden() and not isVisible(): the form is not shown here, and a child of an
        // unshown window counts as not visible even if nobody hid it. With all three hidden, or a
        // null `face`, the caller's rectangle stays as it was.
        for (const QWidget* picture : {form.gruenImage, form.gelbImage, form.rotImage})
            if (!picture->isHidden() && face)
                *face = picture->geometry();
        // RGB32 reads back with alpha 0xFF, so pixel() can be compared directly with constants
        // such as kPictureBackground.
        return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Writes the bytes as given: without QIODevice::Text no line end is translated, and the rows
    // with CR LF and with a lone line feed depend on that. The file closes when the function
    // returns, so its content is complete before a form reads it. A QVERIFY that fails in here
    // leaves this helper but not the calling test.
    void writeSettings(const QByteArray& bytes)
    {
        QFile file(QStringLiteral("lumirett.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The defaults differ from what badSettingsLine expects (AutoText, NoIcon, no buttons, not
    // hidden), so a box that was not shown fails the comparisons instead of passing by chance.
    struct Report {
        QString title;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool formHidden = false;
    };
    // Builds a window and records the message box its start-up shows.
    static Report buildAnsweringReport(std::unique_ptr<TForm1>& form, platform::Screen* screen)
    {
        Report report;
        // Must be armed before the form is built: the box appears inside the constructor, and
        // make_unique would not return until somebody answers it.
        const testing::NextModal answer([&report](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            report.title = box->windowTitle();
            report.text = box->text();
            report.format = box->textFormat();
            report.icon = box->icon();
            report.buttons = box->buttons().size();
            // The caller's pointer is still empty while the constructor runs, so the half-started
            // window is reached through the global Form1.
            report.formHidden = Form1 && !Form1->isVisible();
            box->button(QMessageBox::Ok)->click();
        });
        form = std::make_unique<TForm1>(nullptr, screen);
        return report;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // This look belongs to the whole application, so a test that changes the palette has to
        // put it back for those that follow.
        testpixels::useFixedLook();
    }
    // Qt Test calls this before each test function and each data row. The globals and the file
    // outlive a form, so without the reset a row would start with the values of the row before;
    // badSettingsLine relies on finding Referenzwert at 0.
    void init()
    {
        QFile::remove(QStringLiteral("lumirett.ini"));
        Referenzwert = 0;
        WinFlags = 0;
    }

    void window()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        QCOMPARE(Form1, &form);
        QCOMPARE(form.windowTitle(), QStringLiteral("Lumirett 1.0"));
        // Equal minimum, maximum and current size mean that the user cannot resize the window.
        QCOMPARE(form.minimumSize(), form.size());
        QCOMPARE(form.maximumSize(), form.size());
        QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        for (auto* face : {form.rotImage, form.gelbImage, form.gruenImage})
            QVERIFY2(!platform::readPicture(face->picture()).isNull(), qPrintable(face->picture()));
        QCOMPARE(platform::readPicture(form.rotImage->picture()).size(), QSize(86, 93));
        QCOMPARE(platform::readPicture(form.gelbImage->picture()).size(), QSize(84, 96));
        QCOMPARE(platform::readPicture(form.gruenImage->picture()).size(), QSize(88, 94));
        // The counter-check for the isNull() tests above: a name with no picture behind it does
        // give a null image.
        QVERIFY(platform::readPicture(QStringLiteral(":/faces/none.bmp")).isNull());
        // The task bars and switchers find every size of the installed icon theme.
        QCOMPARE(form.windowIcon().availableSizes(), (QList<QSize>{{16, 16},
                                                                   {22, 22},
                                                                   {24, 24},
                                                                   {32, 32},
                                                                   {48, 48},
                                                                   {64, 64},
                                                                   {128, 128},
                                                                   {256, 256}}));
        // Images in different formats compare as unequal, hence the conversion. The ratio 1.0
        // keeps the pixmap at exactly `size` pixels on a screen with scaling too.
        for (int size : kIconSizes)
            QCOMPARE(form.windowIcon().pixmap(QSize(size, size), 1.0).toImage(),
                     platform::readPicture(iconPath(size))
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }

    void stackingOrder()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        // Creation order is drawing order: the panels lie above the faces and the labels.
        const QList<QWidget*> order = {form.rotImage, form.gelbImage, form.gruenImage,
                                       form.Label1,   form.Label2,    form.lumirettLabel,
                                       form.Panel4,   form.Panel6};
        const QObjectList children = form.children();
        // indexOf() gives -1 for a widget that is not a direct child of the form, and -1 is not
        // greater than this start value, so a missing widget fails as well. Other children may lie
        // in between.
        qsizetype previous = -1;
        for (QWidget* widget : order) {
            const qsizetype index = children.indexOf(widget);
            QVERIFY2(index > previous, qPrintable(widget->objectName()));
            previous = index;
        }
    }

    // The window as the user sees it: at start-up, and after a readout with each face.
    void looks_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("readout");
        QTest::addColumn<unsigned>("resources");
        QTest::addColumn<qint64>("change");
        QTest::newRow("start") << "monitor-start" << false << 0u << qint64(0);
        // The reference value becomes 12641280 - 73728 = 12567552, so the readout finds 73728
        // bytes more than at the reference. A negative change puts the reference above the free
        // memory: for -4096 it is 12645376.
        QTest::newRow("green, a gain") << "monitor-gruen" << true << 82u << qint64(73728);
        QTest::newRow("yellow, a loss") << "monitor-gelb" << true << 47u << qint64(-4096);
        QTest::newRow("red, a loss") << "monitor-rot" << true << 12u << qint64(-1581056);
    }
    void looks()
    {
        QFETCH(QString, picture);
        QFETCH(bool, readout);
        QFETCH(unsigned, resources);
        QFETCH(qint64, change);
        fakes::ScopedFakeSystem fake;
        fake->freeBytes = 12'641'280; // 12345 kB
        fake->resources = resources;
        TForm1 form;
        form.Timer1->stop();
        if (readout) {
            // Set after construction, because the constructor stores the current free memory here
            // and would overwrite an earlier value.
            Referenzwert = qint64(fake->freeBytes) - change;
            form.Timer1Timer(form.Timer1);
        }
        const QString difference = testing::differenceFromReference(
            form.grab().toImage(), QStringLiteral(LUMIRETT_REFERENCES "/%1.png").arg(picture));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The window in the system's button face colour, as the user's palette has it, or in the
    // colour the user stored: that colour shows around the face where its light background was,
    // the face's shadow darkens it, and the face itself keeps its own pixels.
    void faceOnTheWindowColour_data()
    {
        QTest::addColumn<unsigned>("resources");
        QTest::addColumn<QColor>("paletteFace");
        // Colours are stored with red in the low byte: 0x603020 splits into red 0x20, green 0x30
        // and blue 0x60, which gives the expected QColor(0x20, 0x30, 0x60).
        QTest::addColumn<int>("storedColour");
        QTest::addColumn<QColor>("windowColour");
        const QColor dark(0x2d, 0x2d, 0x30);
        // The row with a stored colour keeps the usual face colour in the palette, so a blue
        // window can come from the stored value alone.
        const QColor fixedFace = QColor::fromRgb(testpixels::kFace);
        const int noColour = -1;
        QTest::newRow("green, dark palette") << 80u << dark << noColour << dark;
        QTest::newRow("yellow, dark palette") << 50u << dark << noColour << dark;
        QTest::newRow("red, dark palette") << 10u << dark << noColour << dark;
        // Stored as red in the low byte: 0x203040 is a dark blue.
        QTest::newRow("green, stored dark blue")
            << 80u << fixedFace << 0x603020 << QColor(0x20, 0x30, 0x60);
        const QColor darkGreen(0x10, 0x40, 0x20);
        QTest::newRow("red, dark green palette") << 10u << darkGreen << noColour << darkGreen;
    }
    void faceOnTheWindowColour()
    {
        QFETCH(unsigned, resources);
        QFETCH(QColor, paletteFace);
        QFETCH(int, storedColour);
        QFETCH(QColor, windowColour);
        fakes::ScopedFakeSystem fake;
        fake->resources = resources;

        // The face as the fixed look shows it, on its grey window.
        testpixels::useFixedLook();
        // Both pictures are made with the same fake resources and so show the same face; what
        // differs between them comes from the window colour.
        const QImage fixed = renderedWindow(-1);
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Button, paletteFace);
        palette.setColor(QPalette::Window, paletteFace);
        QApplication::setPalette(palette);
        QRect face;
        const QImage shown = renderedWindow(storedColour, &face);
        // Put back before the first check, since a failing QCOMPARE returns at once and would
        // leave the changed palette to later tests.
        testpixels::useFixedLook();

        const QRgb window = windowColour.rgb();
        // A spot near the lower left corner of the window, away from the face, shows the plain
        // window colour.
        QCOMPARE(QColor(shown.pixel(1, shown.height() - 2)), windowColour);
        // Leaves the last column and row of the face's rectangle out of the corner check.
        const QRect inner = face.adjusted(0, 0, -1, -1);
        for (const QPoint& corner :
             {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
            QCOMPARE(QColor(shown.pixel(corner)), windowColour);
        // A single leftover pixel of the picture's light grey fails the test; it would show as a
        // speck on a dark window.
        int light = 0;
        for (int y = face.top(); y <= face.bottom(); ++y)
            for (int x = face.left(); x <= face.right(); ++x)
                light += shown.pixel(x, y) == kPictureBackground ? 1 : 0;
        QCOMPARE(light, 0);

        // Below right of the face, outside it, lies its shadow.
        const QColor shadow = shown.pixelColor(face.topLeft() + QPoint(59, 50));
        // The shadow must be darker in all three channels, so a new row needs a window colour with
        // no channel at 0.
        QVERIFY2(shadow.red() < windowColour.red() && shadow.green() < windowColour.green()
                     && shadow.blue() < windowColour.blue(),
                 qPrintable(shadow.name()));

        // The face's own pixels, well inside its outline, are the same on every window colour.
        const QPoint centre = face.topLeft() + QPoint(38, 29);
        int differing = 0;
        int compared = 0;
        // Walks the 45 by 45 square around the centre and skips what lies outside the circle of
        // radius 22, which keeps blended edge pixels out of the comparison.
        for (int y = -22; y <= 22; ++y)
            for (int x = -22; x <= 22; ++x) {
                if (x * x + y * y > 22 * 22)
                    continue;
                ++compared;
                const QPoint p = centre + QPoint(x, y);
                differing += fixed.pixel(p) == shown.pixel(p) ? 0 : 1;
                // Catches a hole: a face pixel replaced by the window colour. A pixel may count
                // twice here, which does no harm because the total has to be 0.
                if (shown.pixel(p) == window)
                    ++differing;
            }
        // The disc holds roughly 3.14 * 484, about 1500 points; the check makes sure that the loop
        // really compared them.
        QVERIFY(compared > 1000);
        QCOMPARE(differing, 0);
    }

    void menuAndHints()
    {
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        QStringList captions;
        for (const QAction* action : form.PopupMenu1->actions())
            captions << action->text();
        QCOMPARE(captions, (QStringList{"&Oben links", "&Unten rechts", "&SystemInfo...", "&Farbe",
                                        "&Zähler auf 0", "&DRAL-Info", "&Ende"}));
        QCOMPARE(form.toolTip(), QStringLiteral("Popup-Menu mit rechter Maustaste"));
        QCOMPARE(form.Panel4->toolTip(), QStringLiteral("gesamter freier\nSpeicher für \nWIndows"));
        // The status tip is the tool tip with each line break turned into a blank. The hint
        // already has a blank before its second break, hence the two blanks before the last word.
        QCOMPARE(form.Panel4->statusTip(), QStringLiteral("gesamter freier Speicher für  WIndows"));
        QCOMPARE(form.Panel6->toolTip(), QStringLiteral("Speichergewinn bzw.\nSpeicherverlust"));
        // The casts give the braced list one element type; without them the two pointer types do
        // not fit together.
        for (QWidget* silent :
             {static_cast<QWidget*>(form.gruenImage), static_cast<QWidget*>(form.Label1)})
            QVERIFY(silent->toolTip().isEmpty());
    }

    void rightButtonOpensTheMenuEverywhere_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("window") << "";
        QTest::newRow("Panel4") << "Panel4";
        QTest::newRow("Panel6") << "Panel6";
        QTest::newRow("face") << "gelbImage";
        QTest::newRow("label") << "Label2";
    }
    void rightButtonOpensTheMenuEverywhere()
    {
        QFETCH(QString, control);
        fakes::ScopedFakeSystem fake;
        // Brings up the yellow face, so that the row for gelbImage clicks on a control that is
        // showing.
        fake->resources = 50;
        TForm1 form;
        form.show();
        form.Timer1Timer(form.Timer1);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // An empty name picks the form itself. The other names are looked up by object name, so
        // renaming a control breaks its row here.
        QWidget* target = control.isEmpty() ? &form : form.findChild<QWidget*>(control);
        QVERIFY(target);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                target->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(target, &event);
        // QTRY_VERIFY keeps the event loop running while it waits, so the menu may open a moment
        // after the event was delivered.
        QTRY_VERIFY(form.PopupMenu1->isVisible());
        form.PopupMenu1->hide();
    }

    void noSettingsFile()
    {
        fakes::ScopedFakeSystem fake;
        fake->freeBytes = 123456789;
        fakes::FakeScreen screen;
        // The whole screen first, then the area left for windows, which is 20 pixels lower in
        // height.
        screen.areaValue = {QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1004)};
        TForm1 form(nullptr, &screen);
        QCOMPARE(form.color(), platform::clBtnFace);
        QCOMPARE(Referenzwert, qint64(123456789));
        QCOMPARE(WinFlags, fake->flags);
        // Offscreen windows have no frame: the outer size is the client size.
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(1280 - 162 - 20, 1004 - 94));
        // Starting without a settings file does not create one.
        QVERIFY(!QFile::exists(QStringLiteral("lumirett.ini")));
    }

    void goodSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("color");
        // 255 is 0x0000FF, red in the low byte. The rows below vary what surrounds the number:
        // line end, leading blanks, a plus sign, a second line that is ignored, a dollar sign for
        // hexadecimal and a closing 0x1A byte.
        QTest::newRow("red, CR LF") << QByteArray("255\r\n") << 255;
        QTest::newRow("no line end") << QByteArray("255") << 255;
        QTest::newRow("blanks and a system colour") << QByteArray("  -16\r\n") << -16;
        QTest::newRow("plus") << QByteArray("+255\r\nrest") << 255;
        QTest::newRow("hexadecimal") << QByteArray("$FF00FF\x1a") << 0xFF00FF;
    }
    void goodSettingsFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, color);
        writeSettings(bytes);
        fakes::ScopedFakeSystem fake;
        TForm1 form;
        QCOMPARE(form.color(), color);
        // The reference value is set after the colour, so finding it here shows that start-up ran
        // past the settings.
        QCOMPARE(Referenzwert, qint64(fake->freeBytes));
    }

    void badSettingsLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("abc") << QByteArray("abc\r\n") << "'abc' ist kein gültiger Integerwert.";
        // The first line alone counts: the valid 255 on the second line does not help.
        QTest::newRow("empty line") << QByteArray("\r\n255") << "'' ist kein gültiger Integerwert.";
        QTest::newRow("empty file") << QByteArray() << "'' ist kein gültiger Integerwert.";
        // A line feed without a carriage return does not end the line; it stays part of the text
        // and shows up in the message.
        QTest::newRow("line feed only")
            << QByteArray("255\n") << "'255\n' ist kein gültiger Integerwert.";
        // The byte 0xF6 is "ö" in code page 1252, so the message proves how the file's bytes are
        // decoded. The escape ends before the n, which is not a hexadecimal digit.
        QTest::newRow("code page 1252")
            << QByteArray("gr\xf6n") << "'grön' ist kein gültiger Integerwert.";
    }
    void badSettingsLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        writeSettings(bytes);
        fakes::ScopedFakeSystem fake;
        fakes::FakeScreen screen;
        screen.areaValue = {QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1004)};
        std::unique_ptr<TForm1> form;
        const Report report = buildAnsweringReport(form, &screen);
        QCOMPARE(report.text, message);
        QCOMPARE(report.title, platform::Application::programTitle());
        QCOMPARE(report.format, Qt::PlainText);
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttons, 1);
        QVERIFY(report.formHidden);
        // Steps after the failure do not run: no colour, no move, no reference value.
        QCOMPARE(form->color(), platform::clBtnFace);
        QCOMPARE(Referenzwert, qint64(0));
        QVERIFY(form->frameGeometry().topLeft() != QPoint(1280 - 162 - 20, 1004 - 94));
        // The failure ends the start-up steps but not the window: the form exists and its timer
        // runs.
        QVERIFY(form->Timer1->isActive());
        // Until a reset the change panel shows the whole free memory as a gain.
        form->Timer1Timer(form->Timer1);
        // The change is the free memory less a reference of 0, so the caption is the full number
        // of bytes.
        QCOMPARE(form->Panel6->caption(), QString::number(fake->freeBytes));
    }

    void programTitle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // The title is the file name without directory and extension; its first letter stays as it
        // is and the rest becomes lower case, so LUMIRETT.EXE gives Lumirett and lUMIRETT gives
        // lumirett.
        QTest::newRow("installed") << "/usr/bin/lumirett"
                                   << "lumirett";
        QTest::newRow("mixed case") << "/opt/x/LumiRett"
                                    << "Lumirett";
        QTest::newRow("extension") << "C/LUMIRETT.EXE"
                                   << "Lumirett";
        QTest::newRow("lower first") << "build/lUMIRETT"
                                     << "lumirett";
    }
    void programTitle()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(platform::Application::programTitleOf(path), title);
    }
};

// Supplies main() with the application object the windows need. The .moc include below has to
// stay, because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
