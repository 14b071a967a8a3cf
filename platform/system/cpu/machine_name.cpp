/*
 * Asks uname() anew at each call and decodes its machine field as UTF-8.
 */
#include "platform/system/cpu/machine_name.h"

#include <sys/utsname.h>

namespace platform {

QString kernelMachineName()
{
    struct utsname names {};
    if (uname(&names) != 0)
        return {};
    return QString::fromUtf8(names.machine);
}

} // namespace platform
