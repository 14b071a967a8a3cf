// One heap for every thread: after prepareProcess(), a thread that allocates uses the main
// thread's heap, so the allocator reports exactly one. A plain program, not a QtTest suite: the
// test framework starts a watchdog thread of its own before the first test function runs.
#include "platform/system/process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

namespace {

// The number of heaps the allocator keeps, counted in its own report.
int heapCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (!report || malloc_info(0, report) != 0)
        return -1;
    std::fclose(report);
    int count = 0;
    for (const char* at = text; (at = std::strstr(at, "<heap nr=")); ++at)
        ++count;
    std::free(text);
    return count;
}

} // namespace

int main()
{
    platform::prepareProcess();
    std::thread worker([] {
        // Enough small blocks that a heap of the thread's own would be made for them.
        std::vector<std::string> blocks;
        for (int i = 0; i < 1000; ++i)
            blocks.emplace_back(100, 'x');
    });
    worker.join();
    const int heaps = heapCount();
    if (heaps != 1) {
        std::fprintf(stderr, "the allocator keeps %d heaps, expected 1\n", heaps);
        return 1;
    }
    return 0;
}
