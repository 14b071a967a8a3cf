// The kernel's name for the machine's hardware (uname), used where no flags register names it.
#pragma once

#include <QString>

namespace platform {

// "x86_64", "aarch64", ...; empty when the kernel does not say.
QString kernelMachineName();

} // namespace platform
