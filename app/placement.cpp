#include "app/placement.h"

#include <cstdint>

namespace placement {

QPoint bottomRight(QSize fullScreenClientArea, QSize outerSize)
{
    const auto top = static_cast<std::int16_t>(fullScreenClientArea.height() - outerSize.height());
    const auto left =
        static_cast<std::int16_t>(fullScreenClientArea.width() - outerSize.width() - kRightGap);
    return {left, top};
}

} // namespace placement
