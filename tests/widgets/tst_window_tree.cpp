// The frame measured from the window tree: its margins around the client area, and how far from
// where a window was made its window manager put the client area.
#include "platform/widgets/window_tree.h"

#include <QtTest>

#include <optional>

using platform::window_tree::Framing;

// Checks frame arithmetic with plain rectangles and points, so the tables need no real window
// manager. Each _data slot fills the table that the slot of the same name runs through once per
// row. One pair derives margins from a client and frame rectangle, the other judges whether a
// client's distance from the requested point fits within given margins. The last slot creates a
// real window and expects no framing for it.
class WindowTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void margins_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<bool>("framed");
        // A compositor's frame: a shadow all round, the caption bar at the top.
        QTest::newRow("frame with shadow")
            << QRect(1104, 957, 162, 94) << QRect(1066, 898, 238, 191) << QMargins(38, 59, 38, 38)
            << true;
        QTest::newRow("caption only")
            << QRect(10, 30, 162, 94) << QRect(10, 10, 162, 114) << QMargins(0, 20, 0, 0) << true;
        // Negative coordinates must not upset the subtraction: left is -20 - (-24) = 4, top is 5 -
        // (-20) = 25.
        QTest::newRow("left of the screen")
            << QRect(-20, 5, 100, 50) << QRect(-24, -20, 108, 79) << QMargins(4, 25, 4, 4) << true;
        QTest::newRow("not framed")
            << QRect(100, 200, 162, 94) << QRect(100, 200, 162, 94) << QMargins() << false;
    }
    void margins()
    {
        QFETCH(QRect, client);
        QFETCH(QRect, frame);
        QFETCH(QMargins, margins);
        QFETCH(bool, framed);
        const Framing framing{client, frame};
        QCOMPARE(platform::window_tree::marginsOf(framing), margins);
        QCOMPARE(framing.framed(), framed);
        // Growing the client by the margins must give back the frame, which ties all four sides to
        // its position and size.
        QCOMPARE(client.marginsAdded(platform::window_tree::marginsOf(framing)), frame);
    }

    void offset_data()
    {
        QTest::addColumn<QPoint>("madeAt");
        QTest::addColumn<QPoint>("clientAt");
        QTest::addColumn<std::optional<QPoint>>("offset");
        // Typed, because a streamed value must match the column's type exactly; a bare
        // std::nullopt would not.
        const std::optional<QPoint> none;
        QTest::newRow("frame's visible part where made")
            << QPoint(1098, 930) << QPoint(1104, 957) << std::optional<QPoint>(QPoint(6, 27));
        QTest::newRow("client exactly where made")
            << QPoint(500, 400) << QPoint(500, 400) << std::optional<QPoint>(QPoint(0, 0));
        // Both distances equal the left and top margins, 38 and 59, so the limits themselves still
        // count.
        QTest::newRow("whole frame where made")
            << QPoint(0, 0) << QPoint(38, 59) << std::optional<QPoint>(QPoint(38, 59));
        // 38 - 1098 is negative: the client lies left of and above the requested point, so no
        // offset results.
        QTest::newRow("put at the compositor's first place")
            << QPoint(1098, 930) << QPoint(38, 59) << none;
        // 139 - 100 = 39, one more than the left margin of 38; the next row exceeds the top margin
        // by one, 60 against 59.
        QTest::newRow("further than the frame") << QPoint(100, 100) << QPoint(139, 120) << none;
        QTest::newRow("below the frame's top") << QPoint(100, 100) << QPoint(110, 160) << none;
    }
    void offset()
    {
        QFETCH(QPoint, madeAt);
        QFETCH(QPoint, clientAt);
        QFETCH(std::optional<QPoint>, offset);
        const QMargins frame(38, 59, 38, 38);
        QCOMPARE(platform::window_tree::placementOffset(madeAt, clientAt, frame), offset);
    }

    void noX11()
    {
        // Offscreen there is no X11 window manager whose frames could go unreported.
        QVERIFY(!platform::window_tree::framesUnreported());
        QWindow window;
        window.create();
        QCOMPARE(platform::window_tree::framing(window), std::nullopt);
    }
};

QTEST_MAIN(WindowTreeTest)
#include "tst_window_tree.moc"
