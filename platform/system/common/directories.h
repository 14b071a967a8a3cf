// The directories the system names: the user's home from the password database and the
// directory of the loaded C library. Each is empty when the system can't tell.
#pragma once

#include <QString>

namespace platform::directories {

// From the password entry of the real user, not from $HOME, which the user's shell may change.
QString userHome();
// Where the dynamic loader found the C library that the program runs with.
QString cLibrary();

} // namespace platform::directories
