/*
 * Limits glibc's malloc to one arena unless the environment already sets the arena count itself.
 */
#include "platform/system/heap.h"

#include <QByteArray>
#include <QtGlobal>

#include <malloc.h>

namespace platform {

void shareOneHeap()
{
    if (qEnvironmentVariableIsSet("MALLOC_ARENA_MAX")
        || qgetenv("GLIBC_TUNABLES").contains("glibc.malloc.arena_max"))
        return;
    mallopt(M_ARENA_MAX, 1);
}

} // namespace platform
