// The machine's own system on Linux: the readings of /proc and /sys under "/" with the real
// processor.
#include "platform/system/os_system.h"

#include "platform/system/cpu/native_processor.h"
#include "platform/system/linux/linux_system.h"

namespace platform {

std::unique_ptr<System> makeOsSystem()
{
    return makeLinuxSystem(QStringLiteral("/"), makeNativeProcessor());
}

} // namespace platform
