#include "resources/resources.h"

void initResources()
{
    // The resource's registration function lives in the global namespace, so must this call.
    Q_INIT_RESOURCE(lumirett);
}

QString frameIconPath(int size)
{
    return QStringLiteral(":/icons/frame-%1.bmp").arg(size);
}
