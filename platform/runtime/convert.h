// Text to number and back, with the rules of the settings file: blanks, sign, decimal within the
// signed 32-bit range, "$" hexadecimal as 32-bit two's complement.
#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// Converts `text` or throws ConvertError("'<text>' ist kein gültiger Integerwert").
std::int32_t strToInt(const QString& text);

// Decimal digits with a "-" before negative values and no other sign, no leading zeros.
QString intToStr(std::int64_t value);

} // namespace platform
