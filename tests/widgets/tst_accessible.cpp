// What a screen reader hears of the window class library's controls: panels and labels by their
// captions, pictures by their own names or the hint they show, each described by its hint's long
// part. The program's windows as it hears them: tests/app/tst_accessible_windows.cpp.
#include "platform/widgets/accessible.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "support/accessible_text.h"

#include <QAccessible>
#include <QtTest>

#include <memory>

// Checks names, descriptions and roles through Qt's accessibility interfaces, as a screen reader
// gets them, instead of asking the widgets themselves. The set-up installs the library's
// accessibility once, and the tests then build a widget, set its texts and compare what nameOf,
// descriptionOf and roleOf give for it. The tool tip stands for a hint's short part and the status
// tip for its long part. The widgets are local to their test, so the installed accessibility is
// what the tests share.
class AccessibleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before the first test; without it the widgets would answer with Qt's
    // own accessible texts and roles.
    void initTestCase() { platform::installAccessibility(); }

    void labelCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("showAccelChar");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Windows" << true << "Windows";
        QTest::newRow("access letter") << "&Zähler auf 0" << true << "Zähler auf 0";
        QTest::newRow("doubled ampersand") << "A && B" << true << "A & B";
        // A mark with no letter after it is dropped, not read as an ampersand.
        QTest::newRow("trailing ampersand") << "A&" << true << "A";
        // With the marks turned off the caption is plain text, so even the doubled ampersand stays
        // as written.
        QTest::newRow("literal ampersands") << "A && &B" << false << "A && &B";
    }
    void labelCaption()
    {
        QFETCH(QString, caption);
        QFETCH(bool, showAccelChar);
        QFETCH(QString, name);
        platform::Label label;
        label.setCaption(caption);
        label.setShowAccelChar(showAccelChar);
        QCOMPARE(nameOf(&label), name);
        QCOMPARE(roleOf(&label), QAccessible::StaticText);
    }

    void panelHints_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortPart");
        QTest::addColumn<QString>("longPart");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("caption and both parts") << "9.999 kB"
                                                << "gesamter freier\nSpeicher"
                                                << "gesamter freier Speicher"
                                                << "9.999 kB"
                                                << "gesamter freier Speicher";
        QTest::newRow("hint without long part") << "12"
                                                << "Zeile eins\nZeile zwei"
                                                << ""
                                                << "12"
                                                << "Zeile eins Zeile zwei";
        // The two parts differ in more than the line break here, so this row shows which goes
        // where: the short part becomes the name, the long one the description.
        QTest::newRow("empty caption reads the hint") << ""
                                                      << "freier\nSpeicher"
                                                      << "lang"
                                                      << "freier Speicher"
                                                      << "lang";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
        // A panel draws "&" as the mark of an access letter, and reads as it shows.
        QTest::newRow("access marks")
            << "&A && B" << QString() << QString() << "A & B" << QString();
    }
    // The name is the caption, or the short part where the caption is empty; the description is
    // the long part, or the short one where that is empty. A line break in a hint is read as a
    // space, so that the words on both sides stay apart.
    void panelHints()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shortPart);
        QFETCH(QString, longPart);
        QFETCH(QString, name);
        QFETCH(QString, description);
        platform::Panel panel;
        panel.setCaption(caption);
        panel.setToolTip(shortPart);
        panel.setStatusTip(longPart);
        QCOMPARE(roleOf(&panel), QAccessible::StaticText);
        QCOMPARE(nameOf(&panel), name);
        QCOMPARE(descriptionOf(&panel), description);
    }

    // Accessible texts set on the widget itself go before those derived from it: neither the
    // caption "12" nor the long part "lang" is heard.
    void ownNamesWin()
    {
        platform::Panel panel;
        panel.setCaption(QStringLiteral("12"));
        panel.setAccessibleName(QStringLiteral("Zähler"));
        panel.setAccessibleDescription(QStringLiteral("Änderung"));
        panel.setStatusTip(QStringLiteral("lang"));
        QCOMPARE(nameOf(&panel), QStringLiteral("Zähler"));
        QCOMPARE(descriptionOf(&panel), QStringLiteral("Änderung"));
    }

    void pictureReadsTheHintItShows()
    {
        QWidget window;
        window.setToolTip(QStringLiteral("Popup-Menu mit\nrechter Maustaste"));
        window.setStatusTip(QStringLiteral("lange Fassung"));
        // The holder has no hint either, so the search has to climb two levels to the window. The
        // window owns both widgets and deletes them at the end.
        auto* holder = new QWidget(&window);
        auto* image = new platform::Image(holder);
        QCOMPARE(roleOf(image), QAccessible::Graphic);
        QCOMPARE(nameOf(image), QStringLiteral("Popup-Menu mit rechter Maustaste"));
        QCOMPARE(descriptionOf(image), QStringLiteral("lange Fassung"));
        // With a hint of its own the picture takes nothing more from the window: the missing long
        // part is filled from its own short part, not from "lange Fassung".
        image->setToolTip(QStringLiteral("eigener Hinweis"));
        QCOMPARE(nameOf(image), QStringLiteral("eigener Hinweis"));
        QCOMPARE(descriptionOf(image), QStringLiteral("eigener Hinweis"));
    }
};

QTEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
