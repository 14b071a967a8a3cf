// The pictures compiled into the program: the three faces, the info window's picture and the
// program icon, under the resource paths below once initResources() has run.
#pragma once

#include <QIcon>
#include <QString>

#include <array>

// Registers the compiled-in pictures. The program's code is a static library, so the pictures
// are linked in only through this call; run it before the first window is built.
void initResources();

inline const QString kRotFace = QStringLiteral(":/faces/rot.bmp");
inline const QString kGelbFace = QStringLiteral(":/faces/gelb.bmp");
inline const QString kGruenFace = QStringLiteral(":/faces/gruen.bmp");
inline const QString kInfoPicture = QStringLiteral(":/info/teleskop.bmp");
// The 32 x 32 program icon; programIcon() holds it at every size it is drawn at.
inline const QString kProgramIcon = QStringLiteral(":/icons/lumirett-32.png");

// The sizes the program icon is drawn at, in pixels; each has its own picture, also installed
// into the desktop's icon theme.
inline constexpr std::array<int, 8> kProgramIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The resource path of the program icon drawn at `size` pixels.
QString programIconPath(int size);

// The program icon with a picture for every size, for window frames and task bars.
QIcon programIcon();
