// The system interface on Linux: readings from /proc and /sys under a root directory, which
// tests point at fixture trees.
#pragma once

#include "platform/system/linux/file_tree.h"
#include "platform/system/reading_clock.h"
#include "platform/system/system.h"

#include <chrono>

namespace platform {

// The Windows-mode flags every current processor gets: protected mode, 486 or later, enhanced
// mode. The 80286 bit is never among them.
inline constexpr std::uint32_t kLinuxWinFlags =
    kWinFlagProtectedMode | kWinFlagCpu486 | kWinFlagEnhancedMode;

// How the Linux readings go about their files.
struct LinuxReadingOptions {
    // A free-memory reading and the resources reading next to it share one reading of meminfo
    // and the cgroup files when taken less than this apart, as a readout takes them; 0 reads
    // the files for each reading.
    std::chrono::milliseconds shareMemoryFor{100};
    // The time that sharing is measured on; the steady clock when empty.
    ReadingClock now;
    // Told of each call made to the kernel for a file; tests count them.
    kernel::FileTree::Observer observe;
};

// The system whose files lie under `root` ("/" for the machine itself), with `processor` (the
// machine's own when none is given). Every reading reads its files anew, except that the two
// readings of one readout share the memory files (see LinuxReadingOptions). A cgroup file that
// does not exist is not asked for again until the process's cgroups, as proc/self/cgroup names
// them, change.
std::unique_ptr<System> makeLinuxSystem(const QString& root, std::unique_ptr<Processor> processor,
                                        LinuxReadingOptions options = {});

} // namespace platform
