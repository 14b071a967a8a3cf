// The system interface on Linux: readings from /proc and /sys under a root directory, which
// tests point at fixture trees.
#pragma once

#include "platform/system/linux/file_tree.h"
#include "platform/system/recent_sample.h"
#include "platform/system/system.h"

#include <chrono>

namespace platform {

// The Windows-mode flags every current processor gets: protected mode, 486 or later, enhanced
// mode. The 80286 bit is never among them.
inline constexpr std::uint32_t kLinuxWinFlags =
    kWinFlagProtectedMode | kWinFlagCpu486 | kWinFlagEnhancedMode;

// How the Linux readings go about their files.
struct LinuxReadingOptions {
    // A readout asks for the free memory twice and for the resources up to four times within a
    // few microseconds: each reading less than this after a sample of the memory files was
    // taken gets that sample and its resources figure, so a readout reads each file once and
    // its faces' tests agree. 0 reads the files for each reading.
    std::chrono::milliseconds reuseSampleFor{100};
    // The time that reuse is measured on; the steady clock when empty.
    SampleClock now;
    // Told of each call made to the kernel for a file; tests count them.
    kernel::FileTree::Observer observe;
};

// The system whose files lie under `root` ("/" for the machine itself), with `processor` (the
// machine's own when none is given). The free-memory and resources readings of one readout
// share one sample (see LinuxReadingOptions); every other reading reads anew. A cgroup file that
// does not exist is not asked for again until the process's cgroups, as proc/self/cgroup names
// them, change.
std::unique_ptr<System> makeLinuxSystem(const QString& root, std::unique_ptr<Processor> processor,
                                        LinuxReadingOptions options = {});

} // namespace platform
