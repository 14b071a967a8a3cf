/*
 * Picks the settings folder from the environment and the user's home path and makes it the current
 * directory, so that a relative name such as that of the colour file leads there. It therefore has
 * to run before the window reads its colour.
 */
#include "app/settings_folder.h"

#include "platform/runtime/ownfolder.h"
#include "platform/runtime/shown_bytes.h"
#include "platform/system/common/directories.h"

#include <QtGlobal>

#include <cstring>

QByteArray settingsFolderFor(const QByteArray& configHome, const QByteArray& home,
                             const QByteArray& passwordHome)
{
    // The base directory rules ignore a relative path in XDG_CONFIG_HOME.
    if (configHome.startsWith('/'))
        return configHome + "/lumirett";
    // An unset HOME arrives as an empty array and fails this test like a relative one: "u" with
    // the passwordHome "/home/u" gives "/home/u/.config/lumirett".
    const QByteArray homeFolder = home.startsWith('/') ? home : passwordHome;
    if (homeFolder.isEmpty())
        return {};
    return homeFolder + "/.config/lumirett";
}

QString enterSettingsFolder()
{
    const QByteArray folder = settingsFolderFor(qgetenv("XDG_CONFIG_HOME"), qgetenv("HOME"),
                                                platform::directories::userHomePath());
    const QString staying = QStringLiteral("; staying in %1")
                                .arg(platform::shownBytes(platform::directories::currentFolder()));
    if (folder.isEmpty())
        return QStringLiteral("no settings folder: no home folder is known") + staying;
    const platform::FolderEntry entry = platform::enterOwnFolder(folder);
    const QString shown = platform::shownBytes(folder);
    switch (entry.outcome) {
    case platform::FolderEntry::Outcome::Entered: return {};
    case platform::FolderEntry::Outcome::OtherOwner:
        return QStringLiteral(
                   "the settings folder %1, or a link on its way, belongs to another user")
                   .arg(shown)
               + staying;
    case platform::FolderEntry::Outcome::Failed: break;
    }
    // Both values go in through one arg() call, so a "%2" in the folder's name is not replaced by
    // the error text.
    return QStringLiteral("cannot make the settings folder %1: %2")
               .arg(shown, QString::fromLocal8Bit(std::strerror(entry.error)))
           + staying;
}
