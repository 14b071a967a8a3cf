// What panels and labels share: every property a layout sets is seen by name on each class
// built on them, each setter repaints only when its value changes, and the font follows the
// layout's font settings; a label's new caption repaints what lies beneath only when it is
// transparent.
#include "controls/dslabel.h"
#include "controls/marquee.h"
#include "platform/runtime/tricks.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "support/paint_recorder.h"
#include "support/pixel_helpers.h"

#include <QScreen>
#include <QtTest>

#include <memory>

using platform::Label;
using platform::Panel;

namespace {

std::unique_ptr<QWidget> make(const QString& className)
{
    if (className == u"Panel")
        return std::make_unique<Panel>();
    if (className == u"Label")
        return std::make_unique<Label>();
    if (className == u"TDSLabel")
        return std::make_unique<TDSLabel>();
    return std::make_unique<TMarquee>();
}

struct Setting {
    const char* property;
    QVariant value; // differs from the control's default
};

// The properties every caption control takes from a layout, with a value none has by default.
QList<Setting> sharedSettings()
{
    return {{"caption", QStringLiteral("12.345 MB")},
            {"alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignRight))},
            {"color", QVariant::fromValue(platform::Color(0x00FF00))},
            {"fontColor", QVariant::fromValue(platform::Color(0xFF0000))},
            {"fontName", QStringLiteral("System")},
            {"fontHeight", 17},
            {"fontBold", true}};
}

QList<Setting> panelSettings()
{
    return {{"bevelOuter", QVariant::fromValue(Panel::BevelNone)},
            {"bevelInner", QVariant::fromValue(Panel::BevelLowered)},
            {"bevelWidth", 5},
            {"borderWidth", 2}};
}

QList<Setting> labelSettings()
{
    return {
        {"autoSize", true}, {"transparent", true}, {"showAccelChar", false}, {"wordWrap", true}};
}

QList<Setting> settingsOf(const QString& className)
{
    QList<Setting> settings = sharedSettings();
    if (className == u"Panel" || className == u"TMarquee")
        settings += panelSettings();
    else
        settings += labelSettings();
    if (className == u"TMarquee")
        settings += QList<Setting>{{"scrollDown", true}, {"justify", QVariant::fromValue(tjRight)}};
    return settings;
}

const QStringList kClasses = {"Panel", "Label", "TDSLabel", "TMarquee"};

} // namespace

class CaptionControlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { testpixels::useFixedLook(); }

    // A layout sets these by name; a name a class lost would leave its layout's value unset.
    void layoutSetsEveryProperty_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        for (const QString& className : kClasses)
            for (const Setting& setting : settingsOf(className))
                QTest::addRow("%s %s", qPrintable(className), setting.property)
                    << className << QByteArray(setting.property) << setting.value;
    }
    void layoutSetsEveryProperty()
    {
        QFETCH(QString, className);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        const std::unique_ptr<QWidget> control = make(className);
        const QMetaObject* meta = control->metaObject();
        const int index = meta->indexOfProperty(property.constData());
        QVERIFY(index >= 0);
        QVERIFY(meta->property(index).isWritable());
        QVERIFY(meta->property(index).isDesignable());
        QVERIFY(control->property(property.constData()) != value);
        QVERIFY(control->setProperty(property.constData(), value));
        QCOMPARE(control->property(property.constData()), value);
    }

    // Every setter stores and repaints (a new caption may be composed into the window's picture
    // instead); given the value it holds, it does neither.
    void setterRepaintsOnlyOnChange_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        for (const QString& className : {QStringLiteral("Panel"), QStringLiteral("Label")})
            for (const Setting& setting : settingsOf(className))
                // A label's automatic size repaints through the resize it causes, if any.
                if (QByteArrayView(setting.property) != "autoSize")
                    QTest::addRow("%s %s", qPrintable(className), setting.property)
                        << className << QByteArray(setting.property) << setting.value;
    }
    void setterRepaintsOnlyOnChange()
    {
        QFETCH(QString, className);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        const std::unique_ptr<QWidget> control = make(className);
        control->resize(80, 30);
        control->show();
        QVERIFY(QTest::qWaitForWindowExposed(control.get()));
        QCoreApplication::processEvents();
        testpixels::PaintRecorder paints(control.get());

        control->setProperty(property.constData(), value);
        QCoreApplication::processEvents();
        const bool composed = property == "caption" && tricks::isOn(tricks::Trick::ComposedText);
        QCOMPARE(paints.regions.isEmpty(), composed);

        paints.regions.clear();
        control->setProperty(property.constData(), value);
        QCoreApplication::processEvents();
        QCOMPARE(paints.regions.size(), 0);
    }

    // A new caption on a label over a window: an opaque label repaints itself alone (or has the
    // caption composed, painting nothing), and what the window shows is what a full repaint
    // shows; a transparent label has the window repaint
    // beneath it, so that its old caption goes.
    void labelCaptionOverAWindow_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::newRow("opaque") << false;
        QTest::newRow("transparent") << true;
    }
    void labelCaptionOverAWindow()
    {
        QFETCH(bool, transparent);
        QWidget window;
        window.setObjectName(QStringLiteral("window"));
        window.resize(100, 40);
        QPalette red = window.palette();
        red.setColor(QPalette::Window, Qt::red);
        window.setPalette(red);
        window.setAutoFillBackground(true);
        auto* label = new Label(&window);
        label->setObjectName(QStringLiteral("label"));
        label->setGeometry(10, 10, 80, 20);
        label->setTransparent(transparent);
        label->setCaption(QStringLiteral("WWWWWWWW"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(label->testAttribute(Qt::WA_OpaquePaintEvent), !transparent);

        testing::PaintRecorder painted;
        label->setCaption(QStringLiteral("i"));
        QCoreApplication::processEvents();
        const bool composed = !transparent && tricks::isOn(tricks::Trick::ComposedText);
        const QStringList expected =
            transparent ? QStringList{QStringLiteral("label"), QStringLiteral("window")}
            : composed  ? QStringList{}
                        : QStringList{QStringLiteral("label")};
        QCOMPARE(painted.paintedNames(), expected);
        if (!composed)
            QCOMPARE(painted.regionOf(label), QRegion(label->rect()));
        const QImage shown = window.screen()
                                 ->grabWindow(window.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, window.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    void fontFollowsItsSettings_data()
    {
        QTest::addColumn<QString>("className");
        for (const QString& className : kClasses)
            QTest::newRow(qPrintable(className)) << className;
    }
    void fontFollowsItsSettings()
    {
        QFETCH(QString, className);
        const std::unique_ptr<QWidget> control = make(className);
        QCOMPARE(control->font().pixelSize(), 11);
        QVERIFY(!control->font().bold());
        control->setProperty("fontHeight", 17);
        control->setProperty("fontBold", true);
        QCOMPARE(control->font().pixelSize(), 17);
        QVERIFY(control->font().bold());
        control->setProperty("fontName", QStringLiteral("System"));
        QCOMPARE(control->property("fontName").toString(), QStringLiteral("System"));
        QCOMPARE(control->font().pixelSize(), 17);
    }
};

QTEST_MAIN(CaptionControlTest)
#include "tst_caption_control.moc"
