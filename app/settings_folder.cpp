/*
 * Chooses the settings folder from the environment, then tries to make it the current directory.
 * The choice depends on its arguments alone; entering reads the environment and turns a failure
 * into a line of text, so the caller can go on where it was.
 */
#include "app/settings_folder.h"

#include "platform/runtime/ownfolder.h"
#include "platform/system/common/directories.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstring>

QString settingsFolderFor(const QByteArray& configHome, const QByteArray& home,
                          const QString& passwordHome)
{
    // The base directory rules ignore a relative path in XDG_CONFIG_HOME.
    if (configHome.startsWith('/'))
        return QFile::decodeName(configHome) + QStringLiteral("/lumirett");
    // An unset HOME arrives as an empty array and fails this test just as a relative path does.
    const QString homeFolder = home.startsWith('/') ? QFile::decodeName(home) : passwordHome;
    if (homeFolder.isEmpty())
        return {};
    return homeFolder + QStringLiteral("/.config/lumirett");
}

QString enterSettingsFolder()
{
    const QString folder = settingsFolderFor(qgetenv("XDG_CONFIG_HOME"), qgetenv("HOME"),
                                             platform::directories::userHome());
    // Taken before the attempt to enter, while the current directory is still the old one.
    const QString staying = QStringLiteral("; staying in %1").arg(QDir::currentPath());
    if (folder.isEmpty())
        return QStringLiteral("no settings folder: no home folder is known") + staying;
    const platform::FolderEntry entry = platform::enterOwnFolder(folder);
    switch (entry.outcome) {
    case platform::FolderEntry::Outcome::Entered: return {};
    case platform::FolderEntry::Outcome::OtherOwner:
        return QStringLiteral(
                   "the settings folder %1, or a link on its way, belongs to another user")
                   .arg(folder)
               + staying;
    // Leaves the switch for the return below, which puts the system's error text into the line.
    case platform::FolderEntry::Outcome::Failed: break;
    }
    return QStringLiteral("cannot make the settings folder %1: %2")
               .arg(folder, QString::fromLocal8Bit(std::strerror(entry.error)))
           + staying;
}
