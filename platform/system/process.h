// What the program sets up in its own process before anything else runs (its standard descriptors
// and room for the descriptors it opens), and what it gives back
// to the system once the process has memory written that it no longer uses. Where the system's
// folder has nothing to give back, the default does nothing.
#pragma once

namespace platform {

// Opens each of the standard descriptors 0, 1 and 2 that the program was started without on
// /dev/null, or where that can't be opened on the root folder (reads and writes fail), so that no
// file the program or Qt opens later takes its number and receives what is meant for standard
// input, output or error. Call it first in main, before anything opens a file.
void openStandardDescriptors();

// Raises the process's limit of open descriptors to `wanted` where it is lower and the hard limit
// allows, and returns the limit that stands afterwards (the soft one).
long long raiseDescriptorLimit(long long wanted);

// Gives back the memory that earlier work left written and no longer holds: the heap's pages
// that freed memory leaves behind, and the pages of the calling thread's stack below the
// caller's frame that a deeper call before wrote. Call it from the main thread where the call
// stack is shallow, e.g. from the event loop once a start-up or a dialog is over; what the
// caller and its callers still hold is kept.
void giveBackUnusedMemory();

} // namespace platform
