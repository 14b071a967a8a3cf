/*
 * Turns the text of files under /proc and /sys into counts and paths, without opening a file or
 * keeping state between calls. Text made of lines is walked by anyPiece, text made of fields is
 * consumed by nextField, and digits are read only by parseDecimal, so a malformed number becomes
 * nothing instead of a wrong count. The cgroup paths are views into the caller's text, which must
 * outlive them. A walk up the hierarchy begins with cgroupStart and repeats cgroupParent until
 * that gives nothing.
 */
#include "platform/system/linux/parse.h"

#include <limits>

namespace platform::linux_readings {

namespace {

// The newline counts as a blank, so the one that ends a file needs no handling of its own.
constexpr std::string_view kBlanks = " \t\n";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Decimal digits only, the whole of `text`, within 64 bits.
std::optional<std::uint64_t> parseDecimal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before the multiplication, because unsigned overflow would wrap silently. After
        // 1844674407370955161 a final 5 still fits in 64 bits; a final 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// The next blank-separated field of `rest`, which moves past it; empty at the end.
std::string_view nextField(std::string_view& rest)
{
    const auto start = rest.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    // The last field has no blank after it; min turns npos into the remaining length.
    const auto end = std::min(rest.find_first_of(kBlanks), rest.size());
    const auto field = rest.substr(0, end);
    rest.remove_prefix(end);
    return field;
}

// Calls `onPiece` for the pieces of `text` between separators, in order, until it returns true;
// says whether it did.
template <typename OnPiece> bool anyPiece(std::string_view text, char separator, OnPiece onPiece)
{
    while (!text.empty()) {
        const auto end = std::min(text.find(separator), text.size());
        if (onPiece(text.substr(0, end)))
            return true;
        // Skips the separator too, if there is one. Adjacent separators give an empty piece
        // between them, but a trailing one adds none.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return false;
}

// "   8000000 kB" as bytes; a value without a unit counts as bytes.
std::optional<std::uint64_t> parseMemInfoValue(std::string_view text)
{
    const auto value = parseDecimal(nextField(text));
    const auto unit = nextField(text);
    if (!value || !nextField(text).empty())
        return std::nullopt;
    if (unit.empty())
        return value;
    // The largest value is checked first so that the product can't wrap; "8000000 kB" gives
    // 8192000000.
    if (unit != "kB" || *value > std::numeric_limits<std::uint64_t>::max() / 1024)
        return std::nullopt;
    return *value * 1024;
}

bool listsController(std::string_view controllers, std::string_view wanted)
{
    return anyPiece(controllers, ',', [wanted](std::string_view name) { return name == wanted; });
}

} // namespace

MemInfo parseMemInfo(std::string_view text)
{
    MemInfo info;
    anyPiece(text, '\n', [&info](std::string_view line) {
        const auto colon = line.find(':');
        if (colon == std::string_view::npos)
            return false;
        const auto key = line.substr(0, colon);
        if (key == "MemTotal")
            info.totalBytes = parseMemInfoValue(line.substr(colon + 1));
        else if (key == "MemAvailable")
            info.availableBytes = parseMemInfoValue(line.substr(colon + 1));
        // Both lines come first in the file; the other fifty are of no interest.
        return info.totalBytes && info.availableBytes;
    });
    return info;
}

CgroupPaths parseCgroupPaths(std::string_view text)
{
    CgroupPaths paths;
    anyPiece(text, '\n', [&paths](std::string_view line) {
        // hierarchy-ID:controller-list:path; the path itself may hold colons.
        const auto first = line.find(':');
        if (first == std::string_view::npos)
            return false;
        // Only the first two colons split the line: "4:memory:/a:b" gives the path "/a:b".
        const auto second = line.find(':', first + 1);
        if (second == std::string_view::npos)
            return false;
        const auto id = line.substr(0, first);
        const auto controllers = line.substr(first + 1, second - first - 1);
        const auto path = line.substr(second + 1);
        if (id == "0" && controllers.empty())
            paths.unified = path;
        else if (listsController(controllers, "memory"))
            paths.memory = path;
        // Goes on to the end, as the two kinds of line may both be present, in either order.
        return false;
    });
    return paths;
}

std::optional<std::string_view> cgroupParent(std::string_view path)
{
    // Stripped first, or "/a/" would yield "/a", the same level again.
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty())
        return std::nullopt;
    const auto slash = path.rfind('/');
    return path.substr(0, slash == std::string_view::npos ? 0 : slash);
}

std::optional<std::string_view> cgroupStart(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    // Whole names are compared, so "/a..b" passes and "/a/.." does not.
    if (anyPiece(path, '/', [](std::string_view name) { return name == ".."; }))
        return std::nullopt;
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

std::optional<std::uint64_t> parseMemoryLimit(std::string_view text)
{
    // As the largest count, "max" is never below a known machine total, so limitsMemory drops it.
    if (trimmed(text) == "max")
        return std::numeric_limits<std::uint64_t>::max();
    return parseCount(text);
}

std::optional<std::uint64_t> parseCount(std::string_view text)
{
    return parseDecimal(trimmed(text));
}

std::optional<FileHandles> parseFileNr(std::string_view text)
{
    // Separate statements fix the order, since each call moves `text` on to the next field.
    const auto allocated = parseDecimal(nextField(text));
    const auto unused = parseDecimal(nextField(text));
    const auto max = parseDecimal(nextField(text));
    if (!allocated || !unused || !max || !nextField(text).empty())
        return std::nullopt;
    return FileHandles{*allocated, *unused, *max};
}

std::optional<std::uint64_t> parseLoadAvgThreads(std::string_view text)
{
    // Skips the three load averages unparsed: "0.10 0.20 0.30 2/345 6789" gives 345.
    for (int i = 0; i < 3; ++i)
        nextField(text);
    const auto tasks = nextField(text);
    const auto slash = tasks.find('/');
    if (slash == std::string_view::npos || !parseDecimal(tasks.substr(0, slash)))
        return std::nullopt;
    return parseDecimal(tasks.substr(slash + 1));
}

} // namespace platform::linux_readings
