// What the operating system's folder provides to the system interface: the machine's own
// readings, each taken afresh at every call, though the free-memory and resources readings of
// one readout may share the files they both read.
#pragma once

#include "platform/system/system.h"

#include <memory>

namespace platform {

std::unique_ptr<System> makeOsSystem();

} // namespace platform
