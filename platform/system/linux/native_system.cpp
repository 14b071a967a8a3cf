// The machine's own system: the Linux readings on "/" with the real processor.
#include "platform/system/cpu/native_processor.h"
#include "platform/system/linux/linux_system.h"

namespace platform {

// A readout asks for the free memory twice and for the resources up to four times within a few
// microseconds; reading the kernel's files once for all of them keeps a readout light.
constexpr std::chrono::milliseconds kReadingsReusedFor{100};

std::unique_ptr<System> makeNativeSystem()
{
    return makeLinuxSystem(QStringLiteral("/"), makeNativeProcessor(), kReadingsReusedFor);
}

} // namespace platform
