#include "resources/resources.h"

void initResources()
{
    // The resource's registration function lives in the global namespace, so must this call.
    Q_INIT_RESOURCE(lumirett);
}

QString programIconPath(int size)
{
    return QStringLiteral(":/icons/lumirett-%1.png").arg(size);
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addFile(programIconPath(size), QSize(size, size));
    return icon;
}
