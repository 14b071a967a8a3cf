// The machine's own system: the Linux readings on "/" with the real processor.
#include "platform/system/cpu/native_processor.h"
#include "platform/system/linux/linux_system.h"

namespace platform {

std::unique_ptr<System> makeNativeSystem()
{
    return makeLinuxSystem(QStringLiteral("/"), makeNativeProcessor());
}

} // namespace platform
