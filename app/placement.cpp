/*
 * Places the outer frame at the bottom right, with the caption height taken off the area and also
 * counted in the frame.
 */
#include "app/placement.h"

#include <algorithm>
#include <cstdint>

namespace placement {

QSize fullScreenClientArea(const QRect& available, int caption)
{
    return {available.x() + available.width(),
            std::max(available.y() + available.height() - caption, 0)};
}

QPoint bottomRight(QSize fullScreenClientArea, QSize outerSize)
{
    // An area of 1920 by 1020 and a frame of 170 by 120 give left 1730 and top 900.
    const auto top = static_cast<std::int16_t>(fullScreenClientArea.height() - outerSize.height());
    const auto left =
        static_cast<std::int16_t>(fullScreenClientArea.width() - outerSize.width() - kRightGap);
    return {left, top};
}

QPoint bottomRightOf(const QRect& available, QSize clientSize, const QMargins& frame)
{
    return bottomRight(fullScreenClientArea(available, frame.top()), clientSize.grownBy(frame));
}

} // namespace placement
