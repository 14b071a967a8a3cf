/*
 * Sets a variable in the process environment; one already set, even empty, stays.
 */
#include "platform/x11/image_transfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform::x11 {

void preferPlainImageTransfer()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

} // namespace platform::x11
