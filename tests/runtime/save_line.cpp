// The colour command's save on its own, for the suite that kills a save at each of its steps:
// replaces "lumirett.ini" in the current directory by the line given as the only argument.
#include "platform/runtime/textfile.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    return platform::replaceWithLine("lumirett.ini", QString::fromLatin1(argv[1])) ? 0 : 1;
}
