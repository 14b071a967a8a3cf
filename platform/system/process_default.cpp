// The process as the system starts it, for a system whose folder has nothing to set up.
#include "platform/system/process.h"

namespace platform {

void prepareProcess() {}

void giveBackUnusedMemory() {}

} // namespace platform
