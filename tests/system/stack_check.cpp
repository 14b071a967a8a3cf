// The stack pages a deep call wrote are given back once it has returned: after a call that
// wrote half a megabyte of the main thread's stack, giveBackUnusedMemory() from a shallow frame
// leaves the stack with nearly nothing written below the caller: the trick stack-give-back
// (platform/runtime/tricks.h). With the trick off, the pages stay written. A plain program.
#include "platform/runtime/tricks.h"
#include "platform/system/process.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Kilobytes of the main thread's stack written, as the kernel counts them (Private_Dirty of the
// [stack] mapping).
long stackWritten()
{
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inStack = false;
    while (std::getline(maps, line)) {
        unsigned long start = 0;
        unsigned long end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2)
            inStack = line.find("[stack]") != std::string::npos;
        else if (inStack && line.rfind("Private_Dirty:", 0) == 0)
            return std::stol(line.substr(14));
    }
    return -1;
}

// Writes `depth` kilobytes of stack, one frame per kilobyte; on the thread's own stack also under
// AddressSanitizer, which otherwise keeps locals on a stack of its own.
__attribute__((noinline, no_sanitize("address"))) int deep(int depth)
{
    volatile char frame[1024];
    for (char& byte : const_cast<char(&)[1024]>(frame))
        byte = static_cast<char>(depth);
    return depth > 0 ? deep(depth - 1) + frame[depth % 1024] : 0;
}

} // namespace

int main()
{
    constexpr int kDepth = 512;
    volatile int keep = deep(kDepth);
    (void)keep;
    const long before = stackWritten();
    platform::giveBackUnusedMemory();
    const long after = stackWritten();
    std::printf("stack written: %ld kB after the deep call, %ld kB once given back\n", before,
                after);
    if (before < kDepth || after < 0) {
        std::printf("FAIL: the stack's written pages not known\n");
        return 1;
    }
    // What the caller's frames and the give-back's own margin hold stays.
    if (tricks::isOn(tricks::Trick::StackGiveBack)) {
        if (before - after < kDepth - 64) {
            std::printf("FAIL: less than %d kB given back\n", kDepth - 64);
            return 1;
        }
    } else if (before - after > 64) {
        std::printf("FAIL: %ld kB given back with the trick off\n", before - after);
        return 1;
    }
    return 0;
}
