// What the operating system's folder sets up in the program's own process before anything
// else runs. Where it has nothing to set up, the default does nothing.
#pragma once

namespace platform {

// On Linux with glibc: one heap for all threads. Call it first in main, before any thread
// starts.
void prepareProcess();

} // namespace platform
