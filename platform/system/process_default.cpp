// The process's memory on a system whose folder has nothing to give back.
#include "platform/system/process.h"

namespace platform {

void giveBackUnusedMemory() {}

} // namespace platform
