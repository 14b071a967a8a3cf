#include "platform/system/linux/linux_system.h"

#include "platform/system/cpu/native_processor.h"
#include "platform/system/linux/directories.h"
#include "platform/system/linux/file_tree.h"
#include "platform/system/linux/measures.h"
#include "platform/system/linux/parse.h"
#include "platform/system/linux/screen.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace platform {

namespace {

using namespace kernel;

// Room for the files read here as the kernel writes them on most machines; a buffer grows for
// a longer file and stays grown.
constexpr std::size_t kTextBuffer = 4096;

// Where a cgroup hierarchy keeps its memory limit and usage.
struct MemoryController {
    std::string_view hierarchy;
    std::string_view limitFile;
    std::string_view usageFile;
};
constexpr MemoryController kCgroupV2{"sys/fs/cgroup", "/memory.max", "/memory.current"};
constexpr MemoryController kCgroupV1{"sys/fs/cgroup/memory", "/memory.limit_in_bytes",
                                     "/memory.usage_in_bytes"};

// A reading kept for a short while, on the coarse monotonic clock (cheap to read).
template <typename T> class RecentReading {
public:
    explicit RecentReading(std::chrono::milliseconds reuseFor) : m_reuseFor(reuseFor) {}

    template <typename Read> T get(Read read)
    {
        const auto now = coarseNow();
        if (!m_taken || now - *m_taken >= m_reuseFor) {
            m_value = read();
            m_taken = now;
        }
        return m_value;
    }

private:
    static std::chrono::nanoseconds coarseNow()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

    std::chrono::nanoseconds m_reuseFor;
    std::optional<std::chrono::nanoseconds> m_taken;
    T m_value{};
};

std::optional<std::uint64_t> smaller(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b)
{
    if (a && b)
        return std::min(*a, *b);
    return a ? a : b;
}

class LinuxSystem final : public System {
public:
    LinuxSystem(const QString& root, std::unique_ptr<Processor> processor,
                std::chrono::milliseconds reuseFor)
        : m_files(root), m_processor(processor ? std::move(processor) : makeNativeProcessor()),
          m_text(kTextBuffer), m_cgroupText(kTextBuffer), m_freeSpace(reuseFor),
          m_resources(reuseFor)
    {
    }

    std::uint64_t freeSpace() override
    {
        return m_freeSpace.get([this] { return readFreeSpace(); });
    }

    unsigned freeSystemResources() override
    {
        return m_resources.get(
            [this] { return lowestShare({memoryShare(), fileShare(), taskShare()}); });
    }

    std::uint32_t winFlags() override { return kLinuxWinFlags; }
    QSize fullScreenClientArea() override { return screen::primaryFullScreenClientArea(); }
    QSize screenSize() override { return screen::primaryScreenPixels(); }
    int paletteSize() override { return screen::primaryPaletteSize(); }
    QString windowsDirectory() override { return directories::userHome(); }
    QString systemDirectory() override { return directories::cLibrary(); }
    Processor& processor() override { return *m_processor; }

private:
    std::uint64_t readFreeSpace() const
    {
        const auto info = readMemInfo();
        if (!info)
            return 0;
        const std::uint64_t available = info->availableBytes.value_or(0);
        return std::min(available, cgroupRoom(info->totalBytes).value_or(available));
    }

    std::optional<MemInfo> readMemInfo() const
    {
        const auto text = m_files.read({"proc/meminfo"}, m_text);
        return text ? std::optional(parseMemInfo(*text)) : std::nullopt;
    }

    std::optional<std::uint64_t> readCount(std::initializer_list<std::string_view> pieces,
                                           auto parse) const
    {
        const auto text = m_files.read(pieces, m_text);
        return text ? parse(*text) : std::nullopt;
    }

    // The smallest room under the memory limits of the process's cgroup and its ancestors, in
    // both hierarchies; nothing when none has a limit.
    std::optional<std::uint64_t> cgroupRoom(std::optional<std::uint64_t> memTotal) const
    {
        // The paths point into the cgroup file's text while the limits are read.
        const auto text = m_files.read({"proc/self/cgroup"}, m_cgroupText);
        if (!text)
            return std::nullopt;
        const auto paths = parseCgroupPaths(*text);
        std::optional<std::uint64_t> room;
        if (paths.unified)
            room = smaller(room, roomOnPath(kCgroupV2, *paths.unified, memTotal));
        if (paths.memory)
            room = smaller(room, roomOnPath(kCgroupV1, *paths.memory, memTotal));
        return room;
    }

    // A limit often sits on a parent (a container, a user slice), so every level up to the
    // hierarchy's root counts.
    std::optional<std::uint64_t> roomOnPath(const MemoryController& controller,
                                            std::string_view path,
                                            std::optional<std::uint64_t> memTotal) const
    {
        std::optional<std::uint64_t> room;
        for (auto level = cgroupStart(path); level; level = cgroupParent(*level)) {
            const auto limit =
                readCount({controller.hierarchy, *level, controller.limitFile}, parseMemoryLimit);
            // Most levels have no limit; their usage is not worth a read.
            if (!limit || !limitsMemory(*limit, memTotal))
                continue;
            const auto usage =
                readCount({controller.hierarchy, *level, controller.usageFile}, parseCount);
            if (usage)
                room = smaller(room, roomUnderLimit(*limit, *usage, memTotal));
        }
        return room;
    }

    std::optional<unsigned> memoryShare() const
    {
        const auto info = readMemInfo();
        if (!info || !info->totalBytes || !info->availableBytes)
            return std::nullopt;
        const std::uint64_t total = *info->totalBytes;
        return freeShare(total - std::min(*info->availableBytes, total), total);
    }

    std::optional<unsigned> fileShare() const
    {
        const auto text = m_files.read({"proc/sys/fs/file-nr"}, m_text);
        const auto handles = text ? parseFileNr(*text) : std::nullopt;
        if (!handles)
            return std::nullopt;
        const std::uint64_t used =
            handles->allocated - std::min(handles->unused, handles->allocated);
        return freeShare(used, handles->max);
    }

    std::optional<unsigned> taskShare() const
    {
        const auto text = m_files.read({"proc/loadavg"}, m_text);
        const auto threads = text ? parseLoadAvgThreads(*text) : std::nullopt;
        const auto limit = smaller(readCount({"proc/sys/kernel/threads-max"}, parseCount),
                                   readCount({"proc/sys/kernel/pid_max"}, parseCount));
        if (!threads || !limit)
            return std::nullopt;
        return freeShare(*threads, *limit);
    }

    FileTree m_files;
    std::unique_ptr<Processor> m_processor;
    // Each text is parsed before the next file is read into the same buffer; only the cgroup
    // file's text is still needed while other files are read.
    mutable std::vector<char> m_text;
    mutable std::vector<char> m_cgroupText;
    RecentReading<std::uint64_t> m_freeSpace;
    RecentReading<unsigned> m_resources;
};

} // namespace

std::unique_ptr<System> makeLinuxSystem(const QString& root, std::unique_ptr<Processor> processor,
                                        std::chrono::milliseconds reuseFor)
{
    return std::make_unique<LinuxSystem>(root, std::move(processor), reuseFor);
}

} // namespace platform
