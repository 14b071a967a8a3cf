#include "platform/system/linux/measures.h"

#include <algorithm>

namespace platform::linux_readings {

namespace {

// One decimal digit of rest / whole and the new remainder, for rest < whole: ten additions
// modulo `whole`, each counted when it wraps, so nothing exceeds 64 bits.
unsigned nextDigit(std::uint64_t& rest, std::uint64_t whole)
{
    std::uint64_t sum = 0;
    unsigned digit = 0;
    for (int i = 0; i < 10; ++i) {
        if (sum >= whole - rest) {
            sum -= whole - rest;
            ++digit;
        } else {
            sum += rest;
        }
    }
    rest = sum;
    return digit;
}

} // namespace

bool limitsMemory(std::uint64_t limit, std::optional<std::uint64_t> memTotal)
{
    return !memTotal || limit < *memTotal;
}

std::optional<std::uint64_t> roomUnderLimit(std::uint64_t limit, std::uint64_t usage,
                                            std::optional<std::uint64_t> memTotal)
{
    if (!limitsMemory(limit, memTotal))
        return std::nullopt;
    return limit > usage ? limit - usage : 0;
}

std::optional<unsigned> freeShare(std::uint64_t used, std::uint64_t capacity)
{
    if (capacity == 0)
        return std::nullopt;
    std::uint64_t rest = capacity - std::min(used, capacity);
    if (rest == capacity)
        return 100u;
    const unsigned tens = nextDigit(rest, capacity);
    return tens * 10 + nextDigit(rest, capacity);
}

std::optional<unsigned> memoryFreeShare(std::uint64_t free, std::uint64_t total,
                                        std::optional<std::uint64_t> limit)
{
    const std::uint64_t capacity = std::min(total, limit.value_or(total));
    // A limit of 0 lets the process have no memory at all: the pool is known, and full.
    if (capacity == 0 && limit)
        return 0u;
    return freeShare(capacity - std::min(free, capacity), capacity);
}

unsigned lowestShare(std::initializer_list<std::optional<unsigned>> shares)
{
    std::optional<unsigned> lowest;
    for (const auto& share : shares)
        if (share && (!lowest || *share < *lowest))
            lowest = share;
    return lowest.value_or(0);
}

} // namespace platform::linux_readings
