/*
 * The edges of a strut become rectangles of the root, cut to the screen; what remains of one moves
 * that side of the screen inward, and the four sides end as the free rectangle. A strut with
 * nothing but widths first gets its ranges from wholeEdges, so freeRoom handles both kinds alike.
 */
#include "platform/x11/struts.h"

#include <algorithm>

namespace platform::x11 {

namespace {

// Serves as index into Strut, so the order must stay: Right is 1, its width entry 1, its range
// entries 6 and 7.
enum Side { Left, Right, Top, Bottom };

// The rectangle of the root a strut reserves along one edge.
QRect reserved(const Strut& strut, Side side, QSize root)
{
    const int width = static_cast<int>(strut[side]);
    const int start = static_cast<int>(strut[4 + 2 * side]);
    const int end = static_cast<int>(strut[5 + 2 * side]);
    if (width <= 0 || end < start)
        return {};
    switch (side) {
    case Left: return QRect(QPoint(0, start), QPoint(width - 1, end));
    case Right: return QRect(QPoint(root.width() - width, start), QPoint(root.width() - 1, end));
    case Top: return QRect(QPoint(start, 0), QPoint(end, width - 1));
    case Bottom: return QRect(QPoint(start, root.height() - width), QPoint(end, root.height() - 1));
    }
    return {};
}

} // namespace

Strut wholeEdges(std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom,
                 QSize root)
{
    const auto lastRow = static_cast<std::uint32_t>(std::max(root.height() - 1, 0));
    const auto lastColumn = static_cast<std::uint32_t>(std::max(root.width() - 1, 0));
    return {left, right, top, bottom, 0, lastRow, 0, lastRow, 0, lastColumn, 0, lastColumn};
}

QRect freeRoom(const QRect& screen, QSize root, const QList<Strut>& struts)
{
    int left = screen.left();
    int top = screen.top();
    int right = screen.right();
    int bottom = screen.bottom();
    for (const Strut& strut : struts) {
        for (const Side side : {Left, Right, Top, Bottom}) {
            // Widths count from the root's edge, not the screen's: on a root 3000 wide, a right
            // strut of 1040 starts at column 1960, so a screen ending at column 1999 loses 40.
            const QRect taken = reserved(strut, side, root) & screen;
            if (taken.isEmpty())
                continue;
            switch (side) {
            // Docks on one side overlap rather than add up: 30 and 50 at the left edge reserve 50.
            case Left: left = std::max(left, taken.right() + 1); break;
            case Right: right = std::min(right, taken.left() - 1); break;
            case Top: top = std::max(top, taken.bottom() + 1); break;
            case Bottom: bottom = std::min(bottom, taken.top() - 1); break;
            }
        }
    }
    if (right < left || bottom < top)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace platform::x11
