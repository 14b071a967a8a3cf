// The system interface on Linux: readings from /proc and /sys under a root directory.
#pragma once

#include "platform/system/system.h"

namespace platform {

std::unique_ptr<System> makeLinuxSystem(const QString& root);

} // namespace platform
