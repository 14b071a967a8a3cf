#include "platform/system/linux/linux_system.h"

// Placeholder until the Linux readings land.
