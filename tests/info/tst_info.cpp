// The info window: its layout and texts, the shadow label's settings from the layout, the OK
// button's glyph, centring, and every way it closes; each showing builds and frees its own window.
#include "app/tform1.h"
#include "controls/dslabel.h"
#include "fakes/fake_system.h"
#include "info/info.h"
#include "platform/widgets/application.h"
#include "platform/widgets/image.h"
#include "resources/resources.h"
#include "support/current_directory.h"
#include "support/modal.h"

#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

using testing::keyTarget;
using testing::NextModal;

namespace {

constexpr QRgb kFace = 0xFFC0C0C0;

// Fusion with a button face whose colour is known, so that pixels can be compared.
void useFixedLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette(QColor::fromRgb(kFace));
    palette.setColor(QPalette::Button, QColor::fromRgb(kFace));
    palette.setColor(QPalette::Window, QColor::fromRgb(kFace));
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(palette);
}

QImage render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

int countPixels(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// The smallest rectangle around the pixels of `colour`.
QRect boundsOf(const QImage& image, QRgb colour)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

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
        useFixedLook();
    }

    void windowFrame()
    {
        TInfoFenster window;
        QCOMPARE(window.objectName(), QStringLiteral("InfoFenster"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Info zu Lumirett"));
        QCOMPARE(window.size(), QSize(381, 218));
        QCOMPARE(window.minimumSize(), QSize(381, 218));
        QCOMPARE(window.maximumSize(), QSize(381, 218));
        const Qt::WindowFlags flags = window.windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(window.font().pixelSize(), 13);
        QCOMPARE(window.focusWidget(), window.OKButton);
    }

    void storedOrder()
    {
        TInfoFenster window;
        QStringList onWindow;
        for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            onWindow << child->objectName();
        QCOMPARE(onWindow, QStringList({"Panel1", "OKButton"}));
        // Later controls lie over earlier ones: the children's order is their stacking order.
        QStringList onPanel;
        for (const QWidget* child : window.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            onPanel << child->objectName();
        QCOMPARE(onPanel, QStringList({"ProgramIcon", "Version", "Label4", "Label2", "Label7",
                                       "Label5", "DSLabel1", "Label1", "Label3"}));
        // The tab order: the panel first, the button second.
        QList<QWidget*> chain;
        for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
            chain << w;
        QVERIFY(chain.indexOf(window.Panel1) >= 0);
        QVERIFY(chain.indexOf(window.Panel1) < chain.indexOf(window.OKButton));
    }

    void panel()
    {
        TInfoFenster window;
        QCOMPARE(window.Panel1->geometry(), QRect(5, 4, 371, 173));
        QCOMPARE(window.Panel1->caption(), QString());
        QCOMPARE(window.Panel1->bevelInner(), platform::Panel::BevelRaised);
        QCOMPARE(window.Panel1->bevelOuter(), platform::Panel::BevelLowered);
        QCOMPARE(window.Panel1->bevelWidth(), 1);
    }

    void picture()
    {
        TInfoFenster window;
        QCOMPARE(window.ProgramIcon->geometry(), QRect(8, 10, 153, 154));
        QVERIFY(window.ProgramIcon->stretch());
        QCOMPARE(window.ProgramIcon->picture(), kInfoPicture);
        QCOMPARE(platform::readPicture(window.ProgramIcon->picture()).size(), QSize(240, 180));
        // Stretched to the control: its corners show the picture's corners.
        const QImage shown = render(*window.ProgramIcon);
        const QImage source = platform::readPicture(window.ProgramIcon->picture());
        QCOMPARE(shown.pixel(0, 0), source.pixel(0, 0));
        QCOMPARE(shown.pixel(152, 153), source.pixel(239, 179));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("fontColor");
        QTest::newRow("Version") << "Version" << QRect(203, 42, 111, 13) << "Version 1.0" << 0;
        QTest::newRow("Label4") << "Label4" << QRect(178, 62, 167, 13) << "FREEWARE" << 0x0000FF;
        QTest::newRow("town") << "Label2" << QRect(172, 110, 180, 18) << "12345 Beispielstadt"
                              << 0;
        QTest::newRow("Label7") << "Label7" << QRect(172, 80, 180, 18) << "DRAL Software" << 0;
        QTest::newRow("telephone") << "Label5" << QRect(172, 126, 180, 18)
                                   << "Tel. 01234 / 56789-0" << 0;
        QTest::newRow("street") << "Label1" << QRect(172, 94, 180, 18) << "Musterweg 12" << 0;
        QTest::newRow("Label3") << "Label3" << QRect(178, 150, 167, 13) << "Weitergabe erwünscht"
                                << 0xFF0000;
    }
    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(int, fontColor);
        TInfoFenster window;
        auto* label = window.Panel1->findChild<platform::Label*>(name);
        QVERIFY(label);
        QCOMPARE(label->caption(), caption);
        QCOMPARE(label->fontColor(), fontColor);
        QCOMPARE(label->fontHeight(), 12);
        QVERIFY(label->fontBold());
        QCOMPARE(label->fontName(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(label->alignment(), Qt::AlignHCenter);
        QVERIFY(label->transparent());
        QCOMPARE(label->pos(), geometry.topLeft());
        if (label->autoSize()) {
            // Sized to its text, as the measuring of the label gives it.
            QCOMPARE(name, QStringLiteral("Version"));
            const QSize text = label->fontMetrics().size(Qt::TextShowMnemonic, caption);
            QCOMPARE(label->width(), text.width());
        } else {
            QCOMPARE(label->size(), geometry.size());
        }
    }

    void labelColoursShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRgb>("ink");
        QTest::newRow("FREEWARE in red") << "Label4" << QRgb(0xFFFF0000);
        QTest::newRow("the remark in blue") << "Label3" << QRgb(0xFF0000FF);
        QTest::newRow("the maker in black") << "Label7" << QRgb(0xFF000000);
    }
    void labelColoursShow()
    {
        QFETCH(QString, name);
        QFETCH(QRgb, ink);
        TInfoFenster window;
        const QImage image = render(window);
        const auto* label = window.Panel1->findChild<QWidget*>(name);
        const QRect area = label->geometry().translated(window.Panel1->pos());
        QVERIFY(countPixels(image, area, ink) > 20);
        // Transparent labels show the panel's face around their letters.
        QCOMPARE(image.pixel(area.topLeft()), kFace);
    }

    void shadowLabel()
    {
        TInfoFenster window;
        TDSLabel* label = window.DSLabel1;
        QCOMPARE(label->metaObject()->className(), "TDSLabel");
        QCOMPARE(label->caption(), QStringLiteral("Lumirett"));
        QCOMPARE(label->pos(), QPoint(202, 6));
        QVERIFY(label->autoSize());
        QCOMPARE(label->alignment(), Qt::AlignLeft);
        QVERIFY(!label->transparent());
        QCOMPARE(label->color(), platform::clBtnFace);
        QCOMPARE(label->fontColor(), platform::clWhite);
        QCOMPARE(label->fontHeight(), 24);
        QVERIFY(label->fontBold());
        QCOMPARE(label->Shadow().Direction(), tdDownRight);
        QCOMPARE(label->Shadow().Offset(), qint16(3));
        QCOMPARE(label->Shadow().Style(), tsSolid);
        QCOMPARE(label->Shadow().EnabledColor(), platform::clGray);
        QCOMPARE(label->Shadow().DisabledColor(), platform::clBtnShadow);
        // The layout's values live in the label's own settings object, not as loose properties.
        QVERIFY(!label->property("Shadow.Direction").isValid());
        QVERIFY(label->dynamicPropertyNames().isEmpty());
    }

    void shadowLabelPixels()
    {
        TInfoFenster window;
        const QImage image = render(*window.DSLabel1);
        const QRect text = boundsOf(image, 0xFFFFFFFF);
        const QRect shadow = boundsOf(image, 0xFF808080);
        QVERIFY(text.isValid());
        QVERIFY(shadow.isValid());
        // The grey copies fall below and right of the white letters on the opaque face.
        QVERIFY(shadow.left() > text.left());
        QVERIFY(shadow.top() > text.top());
        QVERIFY(shadow.left() - text.left() <= 3);
        QCOMPARE(image.pixel(0, 0), kFace);
    }

    void okButton()
    {
        TInfoFenster window;
        platform::BitButton* button = window.OKButton;
        QCOMPARE(button->geometry(), QRect(163, 185, 67, 27));
        QCOMPARE(button->text(), QStringLiteral("OK"));
        QVERIFY(button->isDefault());
        QCOMPARE(button->kind(), platform::BitButton::Ok);
        QCOMPARE(button->margin(), 2);
        QCOMPARE(button->spacing(), -1);
        QCOMPARE(button->fontHeight(), 12);
        QVERIFY(button->fontBold());
        QCOMPARE(button->fontColor(), platform::clBlack);
        QCOMPARE(button->font().pixelSize(), 12);
        QVERIFY(button->font().bold());
        const QIcon standard = button->style()->standardIcon(QStyle::SP_DialogOkButton);
        QCOMPARE(button->icon().pixmap(16).toImage(), standard.pixmap(16).toImage());
    }

    void okButtonPlacesGlyphAndCaption()
    {
        TInfoFenster window;
        platform::BitButton* button = window.OKButton;
        const QRect glyph = button->glyphRect();
        const QRect caption = button->captionRect();
        QCOMPARE(glyph.left(), 2);
        QCOMPARE(glyph.size(), button->iconSize());
        const int above = glyph.top();
        const int below = button->height() - glyph.bottom() - 1;
        QVERIFY(qAbs(above - below) <= 1);
        // The caption sits centred in the room between the glyph and the right edge.
        const int room = button->width() - glyph.right() - 1;
        QCOMPARE(caption.left() - glyph.right() - 1, (room - caption.width()) / 2);

        // The glyph's pixels are drawn where the layout says.
        const QImage shown = render(*button);
        const QImage icon = button->icon().pixmap(button->iconSize()).toImage();
        int matching = 0, opaque = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (qAlpha(icon.pixel(x, y)) == 255) {
                    ++opaque;
                    matching += shown.pixel(glyph.left() + x, glyph.top() + y)
                                == (icon.pixel(x, y) | 0xFF000000);
                }
        QVERIFY(opaque > 20);
        QCOMPARE(matching, opaque);
        QVERIFY(countPixels(shown, caption, 0xFF000000) > 10);
    }

    void centredWheneverShown()
    {
        TInfoFenster window;
        window.show();
        const QPoint centre = window.screen()->geometry().center();
        QVERIFY(qAbs(window.frameGeometry().center().x() - centre.x()) <= 1);
        QVERIFY(qAbs(window.frameGeometry().center().y() - centre.y()) <= 1);
        window.hide();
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
        QTest::newRow("Shift+Escape elsewhere in the window")
            << CloseBy::Key << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << true;
        QTest::newRow("Return") << CloseBy::Key << int(Qt::Key_Return) << none << false;
        QTest::newRow("Enter") << CloseBy::Key << int(Qt::Key_Enter)
                               << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
        QTest::newRow("Space") << CloseBy::Key << int(Qt::Key_Space) << none << false;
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
            if (focusOnPanel)
                shown->Panel1->setFocus();
            switch (by) {
            case CloseBy::Key: QTest::keyClick(keyTarget(shown), Qt::Key(key), modifiers); break;
            case CloseBy::Click: QTest::mouseClick(shown->OKButton, Qt::LeftButton); break;
            case CloseBy::CloseRequest: shown->windowHandle()->close(); break;
            }
            closedAtOnce = !shown->isVisible();
            if (!closedAtOnce)
                shown->close(); // keeps a failing row from hanging
        });
        form.Info1Click(form.Info1);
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
            QTest::keyClick(keyTarget(modal), Qt::Key(key));
            stillOpen = modal->isVisible();
            modal->close();
        });
        form.Info1Click(form.Info1);
        QVERIFY(stillOpen);
    }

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
        QVERIFY(markFirst.ran());
        QVERIFY(first.isNull());

        QString version;
        bool marked = true;
        const NextModal readSecond([&](QWidget* modal) {
            auto* second = qobject_cast<TInfoFenster*>(modal);
            version = second->Version->caption();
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
        // Transient for the monitor window, which stays on top itself.
        QCOMPARE(owner, &form);
        QVERIFY(onTop);
        QVERIFY(modal);
    }
};

QTEST_MAIN(InfoTest)
#include "tst_info.moc"
