// A new caption composed into the window's picture from glyph pictures: pixel for pixel what the
// control's own painting paints, for every character the readout shows, in Liberation Sans and
// DejaVu Sans, in the size a number too wide for its panel takes, at the scale the suite runs at
// (QT_SCALE_FACTOR: 1, 1.25 and 2); and without a paint event where it composes.
#include "platform/runtime/tricks.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "support/pixel_helpers.h"

#include <QBackingStore>
#include <QFontInfo>
#include <QPainter>
#include <QtTest>

using platform::Label;
using platform::Panel;
using namespace testpixels;

namespace {

// The monitor window's readout controls at their places in the layout, over the window colour.
class ReadoutWindow : public QWidget {
public:
    explicit ReadoutWindow(const QString& family)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(162, 94);
        for (Panel* panel : {&freeMemory, &change}) {
            panel->setBevelOuter(Panel::BevelLowered);
            panel->setBevelInner(Panel::BevelNone);
            panel->setBevelWidth(1);
            panel->setAlignment(Qt::AlignHCenter);
            panel->setColor(platform::clBtnFace);
            panel->setFontColor(platform::clBlack);
            panel->setFont(familyFont(family, false));
        }
        freeMemory.setGeometry(4, 4, 77, 21);
        change.setGeometry(84, 4, 73, 21);
        verdict.setGeometry(92, 68, 60, 16);
        verdict.setAlignment(Qt::AlignHCenter);
        verdict.setColor(platform::clRed);
        verdict.setFontColor(0xFFFFFF);
        verdict.setFont(familyFont(family, true));
    }

    static QFont familyFont(const QString& family, bool bold)
    {
        QFont font = platform::libraryFont(QStringLiteral("MS Sans Serif"), 11, bold);
        font.setFamilies({family});
        return font;
    }

    Panel freeMemory{this};
    Panel change{this};
    Label verdict{this};

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kFace)); }
};

// A control over others: opaque in one colour, or drawing a line over what lies beneath.
class Cover : public QWidget {
public:
    Cover(QWidget* parent, bool opaque) : QWidget(parent), m_opaque(opaque)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_opaque)
            painter.fillRect(rect(), Qt::darkGreen);
        else
            painter.fillRect(QRect(0, height() - 10, width(), 3), Qt::blue);
    }

private:
    bool m_opaque;
};

// What the window's picture holds now, in device pixels.
QImage windowPicture(QWidget& window)
{
    QBackingStore* store = window.backingStore();
    store->beginPaint(QRegion());
    const QImage picture = static_cast<QImage*>(store->paintDevice())->copy();
    store->endPaint();
    return picture;
}

QString differences(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("sizes differ");
    int count = 0;
    QRect where;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    return count ? QStringLiteral("%1 pixels differ within (%2,%3 %4x%5)")
                       .arg(count)
                       .arg(where.x())
                       .arg(where.y())
                       .arg(where.width())
                       .arg(where.height())
                 : QString();
}

enum class Control { FreeMemory, Change, Verdict };

platform::CaptionControl& controlOf(ReadoutWindow& window, Control control)
{
    switch (control) {
    case Control::FreeMemory: return window.freeMemory;
    case Control::Change: return window.change;
    case Control::Verdict: break;
    }
    return window.verdict;
}

} // namespace

Q_DECLARE_METATYPE(Control)

class ComposedTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useFixedLook(); }

    void composedEqualsPainted_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<Control>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("loss"); // the change panel on red
        struct Case {
            Control control;
            const char* caption;
            bool loss;
        };
        const Case cases[] = {
            {Control::Change, "0123456789", false},
            {Control::Change, "-4096", true},
            {Control::Change, "-1560215552", true},
            {Control::Change, "-10737418240", true},
            {Control::Change, "735", false},
            {Control::FreeMemory, "9.999 kB", false},
            {Control::FreeMemory, "12.345 MB", false},
            {Control::FreeMemory, "100000 kB", false},
            {Control::FreeMemory, "23720136 kB", false},
            {Control::FreeMemory, "0 kB", false},
            {Control::Verdict, "sehr gut", false},
            {Control::Verdict, "gut", false},
            {Control::Verdict, "schlecht", false},
        };
        for (const char* family : {"Liberation Sans", "DejaVu Sans"})
            for (const Case& c : cases)
                QTest::addRow("%s, %s", family, c.caption)
                    << QString::fromLatin1(family) << c.control << QString::fromLatin1(c.caption)
                    << c.loss;
    }
    void composedEqualsPainted()
    {
        QFETCH(QString, family);
        QFETCH(Control, control);
        QFETCH(QString, caption);
        QFETCH(bool, loss);
        ReadoutWindow window(family);
        QCOMPARE(QFontInfo(window.change.font()).family(), family);
        platform::CaptionControl& target = controlOf(window, control);
        target.setCaption(QStringLiteral("8"));
        if (loss)
            target.setColor(platform::clRed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();

        PaintRecorder recorder(&target);
        target.setCaption(caption);
        QCoreApplication::processEvents();
        const QImage composed = windowPicture(window);
        const bool trickOn = tricks::isOn(tricks::Trick::ComposedText);
        QCOMPARE(recorder.regions.isEmpty(), trickOn);

        // The painter's way: a window that shows the caption from its first painting on.
        ReadoutWindow reference(family);
        controlOf(reference, control).setCaption(caption);
        if (loss)
            controlOf(reference, control).setColor(platform::clRed);
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        QCoreApplication::processEvents();
        const QImage painted = windowPicture(reference);
        QVERIFY2(differences(composed, painted).isEmpty(),
                 qPrintable(differences(composed, painted)));
        // And the control repainted where it stands.
        target.repaint();
        QVERIFY2(differences(windowPicture(window), painted).isEmpty(),
                 qPrintable(differences(windowPicture(window), painted)));
    }

    // Captions one after another, as readouts give them, each composed over what the one before
    // left (only the columns that differ are written): after each, the window shows what a
    // window painted afresh with that caption shows.
    void sequenceEqualsPainted_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<Control>("control");
        QTest::addColumn<QStringList>("captions");
        const QStringList changes{QStringLiteral("-1560215552"), QStringLiteral("-1560215556"),
                                  QStringLiteral("-1560219556"), QStringLiteral("-10737418240"),
                                  QStringLiteral("-4096"),       QStringLiteral("4096"),
                                  QStringLiteral("4097"),        QStringLiteral("12")};
        const QStringList free{QStringLiteral("23720136 kB"), QStringLiteral("23720140 kB"),
                               QStringLiteral("12.345 MB"),   QStringLiteral("12.346 MB"),
                               QStringLiteral("9.999 kB"),    QStringLiteral("999 kB")};
        for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
            QTest::addRow("%s, changes", family)
                << QString::fromLatin1(family) << Control::Change << changes;
            QTest::addRow("%s, free memory", family)
                << QString::fromLatin1(family) << Control::FreeMemory << free;
        }
    }
    void sequenceEqualsPainted()
    {
        QFETCH(QString, family);
        QFETCH(Control, control);
        QFETCH(QStringList, captions);
        ReadoutWindow window(family);
        platform::CaptionControl& target = controlOf(window, control);
        target.setCaption(QStringLiteral("8"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        PaintRecorder recorder(&target);
        for (const QString& caption : captions) {
            target.setCaption(caption);
            QCoreApplication::processEvents();
            ReadoutWindow reference(family);
            controlOf(reference, control).setCaption(caption);
            reference.show();
            QVERIFY(QTest::qWaitForWindowExposed(&reference));
            QCoreApplication::processEvents();
            const QImage shown = windowPicture(window);
            const QImage painted = windowPicture(reference);
            QVERIFY2(differences(shown, painted).isEmpty(),
                     qPrintable(caption + QStringLiteral(": ") + differences(shown, painted)));
        }
        QCOMPARE(recorder.regions.isEmpty(), tricks::isOn(tricks::Trick::ComposedText));
    }

    // Where another control lies over the caption's area (the marquee over the verdict, or a
    // control that draws over it without filling its place) or the window is hidden, nothing is
    // composed: what shows is what a window painted afresh shows.
    void coveredOrHiddenShowsThePainting_data()
    {
        QTest::addColumn<int>("cover"); // 0 none (the window is hidden), 1 opaque, 2 drawn over
        QTest::newRow("window hidden") << 0;
        QTest::newRow("an opaque control over it") << 1;
        QTest::newRow("a control drawing over it") << 2;
    }
    void coveredOrHiddenShowsThePainting()
    {
        QFETCH(int, cover);
        auto build = [cover](ReadoutWindow& window) {
            auto* over = new Cover(&window, cover == 1);
            over->setGeometry(4, 28, 153, 61); // the marquee's place, over the verdict
            over->setVisible(cover != 0);
        };
        ReadoutWindow window(QStringLiteral("Liberation Sans"));
        build(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        if (cover == 0)
            window.hide();
        window.verdict.setCaption(QStringLiteral("schlecht"));
        if (cover == 0) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QCoreApplication::processEvents();

        ReadoutWindow reference(QStringLiteral("Liberation Sans"));
        build(reference);
        reference.verdict.setCaption(QStringLiteral("schlecht"));
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        QCoreApplication::processEvents();
        const QImage shown = windowPicture(window);
        const QImage painted = windowPicture(reference);
        QVERIFY2(differences(shown, painted).isEmpty(), qPrintable(differences(shown, painted)));
    }
};

QTEST_MAIN(ComposedTextTest)
#include "tst_composed_text.moc"
