#include "resources/resources.h"

#include "platform/widgets/picture_icon.h"

void initResources()
{
    // The resource's registration function lives in the global namespace, so must this call.
    Q_INIT_RESOURCE(lumirett);
}

QString iconPath(int size)
{
    return QStringLiteral(":/icons/lumirett-%1.png").arg(size);
}

QIcon programIcon()
{
    QList<platform::IconPicture> pictures;
    for (const int size : kIconSizes)
        pictures.append({size, iconPath(size)});
    return platform::pictureIcon(pictures);
}
