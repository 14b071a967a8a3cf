// The system interface on Linux: readings from /proc and /sys under a root directory, which
// tests point at fixture trees.
#pragma once

#include "platform/system/system.h"

namespace platform {

// The Windows-mode flags every current processor gets: protected mode, 486 or later, enhanced
// mode. The 80286 bit is never among them.
inline constexpr std::uint32_t kLinuxWinFlags =
    kWinFlagProtectedMode | kWinFlagCpu486 | kWinFlagEnhancedMode;

// The system whose files lie under `root` ("/" for the machine itself), with `processor` (the
// machine's own when none is given). Every reading reads its files anew.
std::unique_ptr<System> makeLinuxSystem(const QString& root, std::unique_ptr<Processor> processor);

} // namespace platform
