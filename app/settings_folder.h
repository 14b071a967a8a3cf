// The monitor's settings folder, where the desktop menu starts it (--use-settings-folder), so
// that its colour file is the same wherever the menu was opened: $XDG_CONFIG_HOME/lumirett, or
// ~/.config/lumirett where XDG_CONFIG_HOME is unset or no absolute path.
#pragma once

#include <QByteArray>
#include <QString>

// The settings folder for these values of XDG_CONFIG_HOME and HOME, as bytes, whatever bytes they
// hold; `passwordHome` stands in for a HOME that is unset or no absolute path. Empty when no home
// is known at all.
QByteArray settingsFolderFor(const QByteArray& configHome, const QByteArray& home,
                             const QByteArray& passwordHome);

// Makes the settings folder where it is missing (mode 0700) and enters it, by the rules of the
// user's own files. Where it can't, the current directory stays, and the returned line says why
// for standard error, its folders shown escaped on one line; it is empty once the folder is
// entered.
QString enterSettingsFolder();
