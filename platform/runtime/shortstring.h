// Short strings: texts of at most 255 characters.
#pragma once

#include <QString>

namespace platform {

inline constexpr qsizetype kShortStringMax = 255;

// The first 255 characters of `text`.
inline QString shortString(const QString& text)
{
    return text.left(kShortStringMax);
}

} // namespace platform
