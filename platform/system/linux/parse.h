// Parsers of the kernel's text files behind the Linux readings. Each is a pure function of the
// file's text and gives nothing for text it can't read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::linux_readings {

// MemTotal and MemAvailable of meminfo, in bytes.
struct MemInfo {
    std::optional<std::uint64_t> totalBytes;
    std::optional<std::uint64_t> availableBytes;
};
MemInfo parseMemInfo(std::string_view text);

// The process's cgroup paths in proc/self/cgroup, pointing into `text`.
struct CgroupPaths {
    std::optional<std::string_view> unified; // the "0::" line of cgroup v2
    std::optional<std::string_view> memory;  // the line of the cgroup v1 "memory" controller
};
CgroupPaths parseCgroupPaths(std::string_view text);

// The cgroup one level up: "/a/b" gives "/a", "/a" gives "" (the hierarchy's root), "" gives
// nothing. A path ending in "/" counts as without it.
std::optional<std::string_view> cgroupParent(std::string_view path);
// The process's own cgroup as the first level to look at: "/a/b/" gives "/a/b", "/" gives "".
// Nothing for a path that is not absolute or climbs with "..", which points outside the
// hierarchy this process can see.
std::optional<std::string_view> cgroupStart(std::string_view path);

// memory.max or memory.limit_in_bytes: a byte count, with "max" (no limit) as the largest count.
std::optional<std::uint64_t> parseMemoryLimit(std::string_view text);

// A file that holds one decimal count, such as memory.current, threads-max or pid_max.
std::optional<std::uint64_t> parseCount(std::string_view text);

// proc/sys/fs/file-nr: allocated handles, allocated but unused ones, the maximum.
struct FileHandles {
    std::uint64_t allocated = 0;
    std::uint64_t unused = 0;
    std::uint64_t max = 0;
};
std::optional<FileHandles> parseFileNr(std::string_view text);

// The threads that exist: the total of the "running/total" field of proc/loadavg.
std::optional<std::uint64_t> parseLoadAvgThreads(std::string_view text);

} // namespace platform::linux_readings
