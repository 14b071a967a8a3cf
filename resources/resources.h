// The pictures compiled into the program: the three faces and their mattes, the info window's
// picture and the program icon of the windows, under the resource paths below once
// initResources() has run.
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
// Each face's opacity as grey levels: the background transparent, the shadow translucent.
inline const QString kRotMatte = QStringLiteral(":/faces/rot-matte.bmp");
inline const QString kGelbMatte = QStringLiteral(":/faces/gelb-matte.bmp");
inline const QString kGruenMatte = QStringLiteral(":/faces/gruen-matte.bmp");
inline const QString kInfoPicture = QStringLiteral(":/info/teleskop.bmp");
// The sizes of the program icon, in pixels: those of the installed icon theme
// (resources/icons/lumirett-*.png), so that a window frame, a task bar and a task switcher each
// find the size they draw.
inline constexpr std::array<int, 8> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The resource path of the program icon drawn at `size` pixels: the installed icon theme's
// picture of that size, compiled in.
QString iconPath(int size);

// The windows' icon: every size of kIconSizes, each read when the icon is drawn, so that the
// program keeps no copy of the pictures.
QIcon programIcon();
