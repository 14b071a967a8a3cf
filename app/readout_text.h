// The numbers and texts of the readout panels, as pure functions of the readings they show.
#pragma once

#include <QString>

#include <cstdint>

namespace readout {

// Free kilobytes: "999 kB", "9.999 kB", "12.345 MB", "100000 kB".
QString freeMemoryText(std::uint64_t kilobytes);

// The reference value for `freeBytes` free: the count itself, or the largest signed count for a
// count beyond it.
std::int64_t referenceOf(std::uint64_t freeBytes);

// The change of `freeBytes` against `reference` in bytes; a change beyond the signed 64-bit
// range gives the nearest end of the range.
std::int64_t changeSince(std::uint64_t freeBytes, std::int64_t reference);

// Signed change in bytes: "-4096", "4096", "0".
QString changeText(std::int64_t bytes);

} // namespace readout
