// Readings reused for a short while: a system around any other that gives its last free-memory
// or resources reading again for calls within a set time, instead of asking the system anew.
// Every other reading goes through to the system at each call.
#pragma once

#include "platform/system/reading_clock.h"
#include "platform/system/system.h"

#include <chrono>
#include <memory>

namespace platform {

// `system` with each of its free-memory and resources readings given again for calls less than
// `reuseFor` after that reading was taken. `now` tells the time; the steady clock when none is
// given.
std::unique_ptr<System> reuseReadings(std::unique_ptr<System> system,
                                      std::chrono::milliseconds reuseFor, ReadingClock now = {});

} // namespace platform
