// The pictures compiled into the program: the three faces and their mattes, the info window's
// picture and the program icon for the window frame, under the resource paths below once
// initResources() has run.
#pragma once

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
// The sizes the program gives its window frame the program icon at, in pixels; the desktop
// takes every other size from the installed icon theme (resources/icons/lumirett-*.png).
inline constexpr std::array<int, 2> kFrameIconSizes{16, 32};

// The resource path of the program icon drawn at `size` pixels for the window frame: a 32-bit
// bitmap with an alpha channel, read without inflating anything.
QString frameIconPath(int size);
