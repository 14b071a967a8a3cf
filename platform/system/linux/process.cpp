// The process on Linux with glibc: one heap shared by all its threads. The threads besides the
// main one are Qt's (the X event reader, the D-Bus connection), which allocate little, so a heap
// of their own each would be mostly written pages that stay empty. What the process gives back
// once it is idle: the heap's free pages, and the stack pages that the deepest calls of the
// start-up (the font configuration's reading) or of a dialog wrote and nothing uses since.
#include "platform/system/process.h"

#include <QByteArray>
#include <QtGlobal>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// What the caller's own calls may still use below its frame (the give-back's own frames among
// them), with room to spare: it stays as it is.
constexpr std::uintptr_t kStackInUse = 16 * 1024;

// The start of the process's mapping that holds `address`, or 0 where none does.
std::uintptr_t mappingStart(std::uintptr_t address)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintmax_t start = 0;
        std::uintmax_t end = 0;
        if (std::sscanf(line.c_str(), "%" SCNxMAX "-%" SCNxMAX, &start, &end) == 2
            && start <= address && address < end)
            return static_cast<std::uintptr_t>(start);
    }
    return 0;
}

// The stack grows down: the pages between the lowest its mapping ever reached and a little below
// `frame` hold nothing that is still used. Dropped, they read as zeros again when a later call
// goes that deep.
void giveBackStackBelow(std::uintptr_t frame)
{
    const std::uintptr_t lowest = mappingStart(frame);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (lowest == 0 || frame < lowest + kStackInUse + page)
        return;
    const std::uintptr_t end = (frame - kStackInUse) & ~(page - 1);
    madvise(reinterpret_cast<void*>(lowest), end - lowest, MADV_DONTNEED);
}

} // namespace

void prepareProcess()
{
    // The user's own choice of the number of heaps is kept.
    if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX")
        || qgetenv("GLIBC_TUNABLES").contains("glibc.malloc.arena_max"))
        return;
    mallopt(M_ARENA_MAX, 1);
}

void giveBackUnusedMemory()
{
    malloc_trim(0);
    giveBackStackBelow(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
}

} // namespace platform
