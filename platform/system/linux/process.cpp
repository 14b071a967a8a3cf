// The process on Linux with glibc: one heap shared by all its threads. The threads besides the
// main one are Qt's (the X event reader, the D-Bus connection), which allocate little, so a heap
// of their own each would be mostly written pages that stay empty. What the process gives back
// once a dialog or a menu is over: the heap's free pages.
#include "platform/system/process.h"

#include <QByteArray>
#include <QtGlobal>

#include <malloc.h>

namespace platform {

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
}

} // namespace platform
