// The machine's own system as the program reads it: the operating system's readings, with the
// free memory and the resources reused for calls close together.
#include "platform/system/os_system.h"
#include "platform/system/reading_cache.h"

namespace platform {

// A readout asks for the free memory twice and for the resources up to four times within a few
// microseconds: each is read from the system once per readout and given again to the calls
// after it, so a readout is light and all its tests see the same resources.
constexpr std::chrono::milliseconds kReadingsReusedFor{100};

std::unique_ptr<System> makeNativeSystem()
{
    return reuseReadings(makeOsSystem(), kReadingsReusedFor);
}

} // namespace platform
