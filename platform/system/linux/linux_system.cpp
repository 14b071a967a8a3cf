#include "platform/system/linux/linux_system.h"

#include "platform/system/common/directories.h"
#include "platform/system/cpu/native_processor.h"
#include "platform/system/linux/file_tree.h"
#include "platform/system/linux/measures.h"
#include "platform/system/linux/parse.h"
#include "platform/system/turn_sample.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform {

namespace {

using namespace linux_readings;

// Where a cgroup hierarchy keeps its memory limit and usage.
struct MemoryController {
    std::string_view hierarchy;
    std::string_view limitFile;
    std::string_view usageFile;
};
constexpr MemoryController kCgroupV2{"sys/fs/cgroup", "/memory.max", "/memory.current"};
constexpr MemoryController kCgroupV1{"sys/fs/cgroup/memory", "/memory.limit_in_bytes",
                                     "/memory.usage_in_bytes"};
// The folder that holds both hierarchies.
constexpr std::string_view kCgroupFolder = "sys/fs/cgroup/";

std::optional<std::uint64_t> smaller(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b)
{
    if (a && b)
        return std::min(*a, *b);
    return a ? a : b;
}

class LinuxSystem final : public System {
public:
    LinuxSystem(const QString& root, std::unique_ptr<Processor> processor,
                LinuxReadingOptions options)
        : m_files(root, std::move(options.observe)),
          m_processor(processor ? std::move(processor) : makeNativeProcessor()),
          m_text(FileTree::kFirstBuffer), m_cgroupText(FileTree::kFirstBuffer)
    {
    }

    std::uint64_t freeSpace() override
    {
        const MemorySample& memory = sample().memory;
        if (!memory.info)
            return 0;
        return freeWithin(memory.info->availableBytes.value_or(0), memory.limits);
    }

    // The first resources reading on a sample works the figure out; the others share it.
    unsigned freeSystemResources() override
    {
        Sample& taken = sample();
        if (!taken.resources)
            taken.resources = lowestShare({memoryShare(taken.memory), fileShare(), taskShare()});
        return *taken.resources;
    }

    std::uint32_t winFlags() override { return kLinuxWinFlags; }
    QString windowsDirectory() override { return directories::userHome(); }
    QString systemDirectory() override { return directories::cLibrary(); }
    Processor& processor() override { return *m_processor; }

private:
    // The memory limits that apply to the process: the least room left under one of them and
    // the smallest of them, each nothing where no limit applies.
    struct CgroupLimits {
        std::optional<std::uint64_t> room;
        std::optional<std::uint64_t> limit;

        void add(const CgroupLimits& other)
        {
            room = smaller(room, other.room);
            limit = smaller(limit, other.limit);
        }
    };

    // The machine's memory and the limits on the process's, read at one moment.
    struct MemorySample {
        std::optional<MemInfo> info;
        CgroupLimits limits;
    };

    // What the readings of one readout share: the memory files read at one moment, and the
    // resources figure once a reading has worked it out.
    struct Sample {
        MemorySample memory;
        std::optional<unsigned> resources;
    };

    Sample& sample()
    {
        return m_sample.get([this] { return Sample{readMemorySample(), std::nullopt}; });
    }

    MemorySample readMemorySample() const
    {
        MemorySample sample;
        sample.info = readMemInfo();
        // Without meminfo neither reading needs the limits.
        if (sample.info)
            sample.limits = cgroupLimits(sample.info->totalBytes);
        return sample;
    }

    static std::uint64_t freeWithin(std::uint64_t available, const CgroupLimits& limits)
    {
        return std::min(available, limits.room.value_or(available));
    }

    std::optional<MemInfo> readMemInfo() const
    {
        const auto text = m_files.read({"proc/meminfo"}, m_text);
        return text ? std::optional(parseMemInfo(*text)) : std::nullopt;
    }

    std::optional<std::uint64_t>
    readCount(std::initializer_list<std::string_view> pieces, auto parse,
              FileTree::IfAbsent ifAbsent = FileTree::IfAbsent::AskAgain) const
    {
        const auto text = m_files.read(pieces, m_text, ifAbsent);
        return text ? parse(*text) : std::nullopt;
    }

    // The memory limits of the process's cgroup and its ancestors, in both hierarchies.
    CgroupLimits cgroupLimits(std::optional<std::uint64_t> memTotal) const
    {
        // The paths point into the cgroup file's text while the limits are read.
        const auto text = m_files.read({"proc/self/cgroup"}, m_cgroupText);
        if (!text)
            return {};
        noteCgroups(*text);
        const auto paths = parseCgroupPaths(*text);
        CgroupLimits limits;
        if (paths.unified)
            limits.add(limitsOnPath(kCgroupV2, *paths.unified, memTotal));
        if (paths.memory)
            limits.add(limitsOnPath(kCgroupV1, *paths.memory, memTotal));
        return limits;
    }

    // Most levels of a cgroup path have no limit file in one hierarchy or the other (a v1 host
    // has no memory.max at the root), and they keep none while the process stays where it is.
    // So a cgroup file found absent is not asked for again until the process's cgroups change,
    // and a readout makes no call that fails.
    void noteCgroups(std::string_view text) const
    {
        if (text == m_cgroupsSeen)
            return;
        m_files.forgetUnder(kCgroupFolder);
        m_cgroupsSeen.assign(text);
    }

    // A limit often sits on a parent (a container, a user slice), so every level up to the
    // hierarchy's root counts. A limit whose usage can't be read is left out: its room is
    // unknown.
    CgroupLimits limitsOnPath(const MemoryController& controller, std::string_view path,
                              std::optional<std::uint64_t> memTotal) const
    {
        CgroupLimits limits;
        for (auto level = cgroupStart(path); level; level = cgroupParent(*level)) {
            const auto limit = readCount({controller.hierarchy, *level, controller.limitFile},
                                         parseMemoryLimit, FileTree::IfAbsent::Remember);
            // Most levels have no limit; their usage is not worth a read.
            if (!limit || !limitsMemory(*limit, memTotal))
                continue;
            const auto usage = readCount({controller.hierarchy, *level, controller.usageFile},
                                         parseCount, FileTree::IfAbsent::Remember);
            if (usage)
                limits.add({roomUnderLimit(*limit, *usage, memTotal), *limit});
        }
        return limits;
    }

    // The free memory as freeSpace() gives it, against what the process may have at most: the
    // machine's memory or the smallest limit on it, so the face agrees with the free-memory
    // panel.
    static std::optional<unsigned> memoryShare(const MemorySample& memory)
    {
        const auto& info = memory.info;
        if (!info || !info->totalBytes || !info->availableBytes)
            return std::nullopt;
        return memoryFreeShare(freeWithin(*info->availableBytes, memory.limits), *info->totalBytes,
                               memory.limits.limit);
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
    TurnSample<Sample> m_sample;
    // Each text is parsed before the next file is read into the same buffer; only the cgroup
    // file's text is still needed while other files are read.
    mutable std::vector<char> m_text;
    mutable std::vector<char> m_cgroupText;
    // The cgroup file's text when the cgroup files were last asked for afresh.
    mutable std::string m_cgroupsSeen;
};

} // namespace

std::unique_ptr<System> makeLinuxSystem(const QString& root, std::unique_ptr<Processor> processor,
                                        LinuxReadingOptions options)
{
    return std::make_unique<LinuxSystem>(root, std::move(processor), std::move(options));
}

} // namespace platform
