// The time that the reuse and the sharing of readings are measured on: the steady clock, or a
// clock a test moves.
#pragma once

#include <chrono>
#include <functional>

namespace platform {

using ReadingClock = std::function<std::chrono::steady_clock::time_point()>;

// `now`, or the steady clock when `now` is empty.
inline ReadingClock steadyClockUnless(ReadingClock now)
{
    if (now)
        return now;
    return [] { return std::chrono::steady_clock::now(); };
}

} // namespace platform
