#include "app/farbe.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/textfile.h"

platform::Color FarbeLesen(platform::Color fallback)
{
    const QString text = platform::readFirstLine(kFarbDatei).value_or(platform::intToStr(fallback));
    return platform::strToInt(text);
}

void FarbeSchreiben(platform::Color color)
{
    // The user is told nothing either way: the window shows its new colour, saved or not.
    platform::replaceWithLine(kFarbDatei, platform::intToStr(color));
}
