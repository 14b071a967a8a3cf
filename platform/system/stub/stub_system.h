// A system that reads nothing: every reading gives its defined failure value. It needs nothing
// of any operating system, so it builds everywhere and shows what a port has to fill in.
#pragma once

#include "platform/system/system.h"

#include <memory>

namespace platform {

// Free memory and resources 0, no Windows-mode flags, empty sizes and directories, no palette,
// and a processor without a flags register and without a name.
std::unique_ptr<System> makeStubSystem();

} // namespace platform
