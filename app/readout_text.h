// The texts of the readout panels, as pure functions of the numbers they show.
#pragma once

#include <QString>

#include <cstdint>

namespace readout {

// Free kilobytes: "999 kB", "9.999 kB", "12.345 MB", "100000 kB".
QString freeMemoryText(std::uint64_t kilobytes);

// Signed change in bytes: "-4096", "4096", "0".
QString changeText(std::int64_t bytes);

} // namespace readout
