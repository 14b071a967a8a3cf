// The colour settings file "lumirett.ini" in the current directory: one line, the window colour.
#pragma once

#include "platform/widgets/color.h"

#include <QString>

inline const QString kFarbDatei = QStringLiteral("lumirett.ini");

// The saved colour, or `fallback` when the file can't be read. Throws platform::ConvertError when
// its first line is no valid integer.
platform::Color FarbeLesen(platform::Color fallback);

// Saves `color`; a failure is ignored (the colour still applies to the running window).
void FarbeSchreiben(platform::Color color);
