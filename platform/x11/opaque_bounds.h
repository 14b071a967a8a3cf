// Where a compositor's frame window is opaque: the frame the user sees, without the translucent
// shadow the compositor paints round it. A pure function of the frame window's pixels.
#pragma once

#include <QRect>

#include <cstdint>

namespace platform::x11 {

// The smallest rectangle round the pixels of a picture of `width` x `height` 32-bit pixels (alpha
// in the top byte, rows one after another) whose alpha is full; empty where there are none.
QRect opaqueBounds(const std::uint32_t* pixels, int width, int height);

} // namespace platform::x11
