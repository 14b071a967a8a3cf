// The system interface on Linux: readings from /proc and /sys under a root directory, which
// tests point at fixture trees.
#pragma once

#include "platform/system/linux/file_tree.h"
#include "platform/system/system.h"

namespace platform {

// The Windows-mode flags every current processor gets: protected mode, 486 or later, enhanced
// mode. The 80286 bit is never among them.
inline constexpr std::uint32_t kLinuxWinFlags =
    kWinFlagProtectedMode | kWinFlagCpu486 | kWinFlagEnhancedMode;

// How the Linux readings go about their files.
struct LinuxReadingOptions {
    // Told of each call made to the kernel for a file; tests count them.
    linux_readings::FileTree::Observer observe;
};

// The system whose files lie under `root` ("/" for the machine itself), with `processor` (the
// machine's own when none is given). A readout asks for the free memory twice and for the
// resources up to four times, all in one turn of the event loop: those readings share one sample
// of the memory files and its resources figure, so a readout reads each file once and its faces'
// tests agree; the next turn reads anew, as does every other reading. A cgroup file that
// does not exist is not asked for again until the process's cgroups, as proc/self/cgroup names
// them, change.
std::unique_ptr<System> makeLinuxSystem(const QString& root, std::unique_ptr<Processor> processor,
                                        LinuxReadingOptions options = {});

} // namespace platform
