#include "app/readout_text.h"

#include "platform/runtime/convert.h"

#include <algorithm>
#include <limits>

namespace readout {

QString freeMemoryText(std::uint64_t kilobytes)
{
    QString text = QString::number(kilobytes);
    // Four digits get a thousands point; five digits read as megabytes with a decimal point.
    if (text.size() == 5)
        return text.insert(2, u'.') + QStringLiteral(" MB");
    if (text.size() == 4)
        text.insert(1, u'.');
    return text + QStringLiteral(" kB");
}

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::uint64_t kLargestCount = static_cast<std::uint64_t>(kLargest);

} // namespace

std::int64_t referenceOf(std::uint64_t freeBytes)
{
    return static_cast<std::int64_t>(std::min(freeBytes, kLargestCount));
}

std::int64_t changeSince(std::uint64_t freeBytes, std::int64_t reference)
{
    // Worked in unsigned counts, so no step can leave its range.
    if (reference < 0) {
        const std::uint64_t below = static_cast<std::uint64_t>(-(reference + 1)) + 1;
        if (freeBytes >= kLargestCount || below > kLargestCount - freeBytes)
            return kLargest;
        return static_cast<std::int64_t>(freeBytes + below);
    }
    const auto ref = static_cast<std::uint64_t>(reference);
    if (freeBytes >= ref)
        return static_cast<std::int64_t>(std::min(freeBytes - ref, kLargestCount));
    // ref - freeBytes is at most the largest signed count here.
    return -static_cast<std::int64_t>(ref - freeBytes);
}

QString changeText(std::int64_t bytes)
{
    return platform::intToStr(bytes);
}

} // namespace readout
