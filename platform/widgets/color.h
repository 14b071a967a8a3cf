// The program's colour type: non-negative values are RGB with red in the low byte, negative
// values name system colours (-16 button face, -17 button shadow, -18 grey text, ...).
#pragma once

#include <QColor>

#include <cstdint>

namespace platform {

using Color = std::int32_t;

inline constexpr Color clBlack = 0x000000;
inline constexpr Color clRed = 0x0000FF;
inline constexpr Color clBlue = 0xFF0000;
inline constexpr Color clGray = 0x808080;
inline constexpr Color clWhite = 0xFFFFFF;
inline constexpr Color clBtnFace = -16;
inline constexpr Color clBtnShadow = -17;
inline constexpr Color clGrayText = -18;

// The colour to paint with; system colours come from the application's palette.
QColor toQColor(Color color);
// An RGB colour value (red in the low byte) for a Qt colour; alpha is dropped.
Color fromQColor(const QColor& color);

} // namespace platform
