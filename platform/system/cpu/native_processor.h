// The processor the program runs on, as the system interface hands it out.
#pragma once

#include "platform/system/system.h"

#include <memory>

namespace platform {

std::unique_ptr<Processor> makeNativeProcessor();

} // namespace platform
