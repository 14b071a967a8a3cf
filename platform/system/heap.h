// How the program's memory is kept: one heap shared by all its threads.
#pragma once

namespace platform {

// Lets every thread of the program allocate from the main thread's heap. The threads besides
// the main one are Qt's (the X event reader, the D-Bus connection), which allocate little, so
// a heap of their own each would be mostly written pages that stay empty. Leaves the
// allocator as it is when the user chose its number of heaps (MALLOC_ARENA_MAX or
// GLIBC_TUNABLES). Call it first in main, before any thread starts.
void shareOneHeap();

} // namespace platform
