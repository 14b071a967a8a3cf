/*
 * Makes the report's lines in order: systemLines gives nine, ending with the processor heading,
 * whose value processorLine supplies for the caller to append. Texts that need shortening go
 * through leftWhole.
 */
#include "sysinfo/report_lines.h"

#include "platform/runtime/convert.h"

namespace sysinfo {

namespace {

// The first `count` characters of `text`, one fewer where the cut would split a character that
// takes two UTF-16 units.
QString leftWhole(const QString& text, qsizetype count)
{
    // Cut at 40, a pair at indexes 39 and 40 leaves 39 units; testing the size first keeps at() in
    // range.
    if (text.size() > count && count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

QString directoryLine(const QString& directory)
{
    const qsizetype zero = directory.indexOf(QChar(u'\0'));
    // The zero ends the text before the limit of 254 applies; a zero at index 0 gives an empty
    // line.
    return leftWhole(zero >= 0 ? directory.left(zero) : directory, kDirectoryBuffer - 1);
}

QStringList systemLines(const Readings& readings)
{
    const QString width = platform::intToStr(readings.screen.width());
    const QString height = platform::intToStr(readings.screen.height());
    return {
        QStringLiteral("[Grafikauflösung]"),
        width + u'x' + height,
        QStringLiteral("[Farben]"),
        platform::intToStr(readings.paletteSize),
        QStringLiteral("[WindowsVerzeichnis]"),
        directoryLine(readings.windowsDirectory),
        QStringLiteral("[WinSystemverzeichnis]"),
        directoryLine(readings.systemDirectory),
        QStringLiteral("[Prozessor Typ]"),
    };
}

QString processorLine(const QString& processorName)
{
    return leftWhole(processorName, kProcessorNameMax);
}

} // namespace sysinfo
