// The machine's own system on Linux: the readings of /proc and /sys under "/" with the real
// processor, the free memory and the resources of a readout taken from one sample.
#include "platform/system/cpu/native_processor.h"
#include "platform/system/linux/linux_system.h"

namespace platform {

std::unique_ptr<System> makeNativeSystem()
{
    return makeLinuxSystem(QStringLiteral("/"), makeNativeProcessor());
}

} // namespace platform
