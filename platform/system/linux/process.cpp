// The memory the process gives back on Linux with glibc once it is idle: the heap's free pages,
// and the stack pages that the deepest calls of the start-up (the font configuration's reading)
// or of a dialog wrote and nothing uses since.
#include "platform/system/process.h"

#include "platform/runtime/tricks.h"

#include <cstdint>

#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// What the caller's own calls may still use below its frame (the give-back's own frames among
// them), with room to spare: it stays as it is.
constexpr std::uintptr_t kStackInUse = 16 * 1024;

// The stack grows down: the pages between its lowest end and a little below `frame` hold nothing
// that is still used. Dropped, they read as zeros again when a later call goes that deep. The
// thread's stack as the C library gives it may reach below what the kernel has mapped so far; the
// kernel skips that part.
void giveBackStackBelow(std::uintptr_t frame)
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* lowest = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
    pthread_attr_destroy(&attributes);
    const auto low = reinterpret_cast<std::uintptr_t>(lowest);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (!known || frame < low + kStackInUse + page)
        return;
    const std::uintptr_t start = (low + page - 1) & ~(page - 1);
    const std::uintptr_t end = (frame - kStackInUse) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

} // namespace

void giveBackUnusedMemory()
{
    if (tricks::isOn(tricks::Trick::HeapGiveBack))
        malloc_trim(0);
    if (tricks::isOn(tricks::Trick::StackGiveBack))
        giveBackStackBelow(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
}

} // namespace platform
