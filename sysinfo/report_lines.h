// The lines of the system-information report, as pure functions of the readings they show.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace sysinfo {

// A directory is read into a buffer of 255 characters with its terminating zero.
inline constexpr qsizetype kDirectoryBuffer = 255;
// The report keeps this much of the processor name.
inline constexpr qsizetype kProcessorNameMax = 40;

struct Readings {
    QSize screen;
    int paletteSize = 0;
    QString windowsDirectory;
    QString systemDirectory;
};

// What a directory buffer holds of `directory`: the text up to a zero character, at most 254
// characters of it.
QString directoryLine(const QString& directory);

// Lines 1 to 9: the headings with the screen size, the palette size and the two directories.
QStringList systemLines(const Readings& readings);

// Line 10: the first 40 characters of the processor name.
QString processorLine(const QString& processorName);

} // namespace sysinfo
