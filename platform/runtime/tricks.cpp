/*
 * Maps tricks to their names and back, and decides which of them a comma-separated list switches
 * off. One table, kNames, serves both directions. The first call of isOn passes the environment's
 * value through isSwitchedOffBy for each entry of the table and keeps the tricks that are off;
 * later calls only search that vector, so changing the variable after the first call has no
 * effect.
 */
#include "platform/runtime/tricks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

namespace tricks {

namespace {

// A new trick needs an entry here: isOn asks only about the tricks in this table, so one left out
// would stay on even under "all".
constexpr std::array kNames{
    std::pair{Trick::DialogPerUse, std::string_view("dialog-per-use")},
    std::pair{Trick::DialogCaches, std::string_view("dialog-caches")},
    std::pair{Trick::HeapGiveBack, std::string_view("heap-give-back")},
    std::pair{Trick::StackGiveBack, std::string_view("stack-give-back")},
    std::pair{Trick::StartupGiveBack, std::string_view("startup-give-back")},
    std::pair{Trick::PopupRelease, std::string_view("popup-release")},
    std::pair{Trick::GlyphRuns, std::string_view("glyph-runs")},
    std::pair{Trick::PlainImageTransfer, std::string_view("plain-image-transfer")},
    std::pair{Trick::ComposedText, std::string_view("composed-text")},
};

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // The last position can't be npos, since a non-blank was found above. For "  a b " the first
    // is 2 and the last 4, which gives three characters.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::string_view nameOf(Trick trick)
{
    for (const auto& [each, name] : kNames)
        if (each == trick)
            return name;
    return {};
}

std::optional<Trick> trickNamed(std::string_view name)
{
    for (const auto& [trick, each] : kNames)
        if (each == name)
            return trick;
    return std::nullopt;
}

bool isSwitchedOffBy(Trick trick, std::string_view offList)
{
    while (!offList.empty()) {
        const auto comma = offList.find(',');
        // Without a comma the count is npos and substr takes the whole rest. The comparison below
        // heeds case, and a name that fits no trick is passed over.
        const std::string_view name = trimmed(offList.substr(0, comma));
        if (name == "all" || name == nameOf(trick))
            return true;
        if (comma == std::string_view::npos)
            break;
        offList.remove_prefix(comma + 1);
    }
    return false;
}

bool isOn(Trick trick)
{
    // Read once: the tricks stay as the program started.
    static const std::vector<Trick> off = [] {
        const char* value = std::getenv("LUMIRETT_TRICKS_OFF");
        // getenv returns null for an unset variable, and a string_view must not be built from
        // null; an empty list switches nothing off.
        const std::string_view offList = value ? value : "";
        std::vector<Trick> tricks;
        for (const auto& [each, name] : kNames)
            if (isSwitchedOffBy(each, offList))
                tricks.push_back(each);
        return tricks;
    }();
    return std::find(off.begin(), off.end(), trick) == off.end();
}

} // namespace tricks
