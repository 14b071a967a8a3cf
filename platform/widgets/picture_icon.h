// An icon that keeps no pictures of its own: each is read when the icon is drawn.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace platform {

// One picture of an icon: the size it is drawn at, in pixels, and where it is read from.
struct IconPicture {
    int size = 0;
    QString path;
};

// An icon with one picture per size, read with readPicture() whenever the icon is drawn or asked
// for a pixmap. A window's icon is asked for when the window is mapped, and the window system
// keeps its own copy; a copy kept by the program as well would be memory written for nothing.
// A size between the pictures' is drawn from the next larger one, scaled down.
QIcon pictureIcon(const QList<IconPicture>& pictures);

} // namespace platform
