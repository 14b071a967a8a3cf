// The arithmetic of the Linux readings: the room left under a memory limit and free shares in
// percent, exact for any 64-bit count and safe against empty capacities.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace platform::linux_readings {

// Whether a cgroup memory `limit` limits anything: one that reaches the machine's memory
// `memTotal` counts as none.
bool limitsMemory(std::uint64_t limit, std::optional<std::uint64_t> memTotal);

// Bytes left under a cgroup memory `limit` at `usage` (never below 0); nothing when the limit
// counts as none, that is when it reaches the machine's memory `memTotal`.
std::optional<std::uint64_t> roomUnderLimit(std::uint64_t limit, std::uint64_t usage,
                                            std::optional<std::uint64_t> memTotal);

// The free share of a pool in percent, rounded down: (capacity - used) * 100 / capacity.
// Nothing for a pool without capacity; more used than there is counts as full.
std::optional<unsigned> freeShare(std::uint64_t used, std::uint64_t capacity);

// The free share of memory in percent: `free` bytes, the free memory within any limit, against
// the machine's memory `total`, or against the cgroup memory `limit` where one applies (a limit
// above `total` counts as `total`). 0 under a limit of 0; nothing for a machine without memory.
std::optional<unsigned> memoryFreeShare(std::uint64_t free, std::uint64_t total,
                                        std::optional<std::uint64_t> limit);

// The lowest of the shares that are known; 0 when none is.
unsigned lowestShare(std::initializer_list<std::optional<unsigned>> shares);

} // namespace platform::linux_readings
