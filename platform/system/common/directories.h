// The directories the system names: the user's home from the password database and the
// directory of the loaded C library. Each is empty when the system can't tell.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform::directories {

// From the password entry of the real user, not from $HOME, which the user's shell may change.
QString userHome();
// The same as the kernel takes it: bytes, whatever they are.
QByteArray userHomePath();
// The current directory as the kernel names it; empty where it can't be told.
QByteArray currentFolder();
// Where the dynamic loader found the C library that the program runs with.
QString cLibrary();

} // namespace platform::directories
