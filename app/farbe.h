// The colour settings file "lumirett.ini" in the current directory: one line, the window colour.
// It is the user's own file: a symbolic link is followed only when the user or root owns it, and
// only a regular file with one name is read or replaced.
#pragma once

#include "platform/widgets/color.h"

inline constexpr char kFarbDatei[] = "lumirett.ini";

// The saved colour, or `fallback` when there is no settings file to read: missing, no regular
// file (a folder, a FIFO, a device...) or one with a second name, a link that is not followed,
// or unreadable. Never blocks.
// Throws platform::ConvertError when its first line is no valid integer.
platform::Color FarbeLesen(platform::Color fallback);

// Saves `color` all or nothing: the file holds afterwards either the new line or its old bytes.
// A failure is not reported; the colour still applies to the running window.
void FarbeSchreiben(platform::Color color);
