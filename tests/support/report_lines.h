// The ten lines of the system report as the suites expect the marquee to show them: each heading
// in the program's words, then the line of the reading it names.
#pragma once

#include <QString>
#include <QStringList>

namespace testing {

// The line of each reading, as the report shows it.
struct ReportReadings {
    QString screen;
    QString palette;
    QString windowsDirectory;
    QString systemDirectory;
    QString processor;
};

inline QStringList reportLines(const ReportReadings& shown)
{
    return {QStringLiteral("[Grafikaufl\u00f6sung]"),
            shown.screen,
            QStringLiteral("[Farben]"),
            shown.palette,
            QStringLiteral("[WindowsVerzeichnis]"),
            shown.windowsDirectory,
            QStringLiteral("[WinSystemverzeichnis]"),
            shown.systemDirectory,
            QStringLiteral("[Prozessor Typ]"),
            shown.processor};
}

} // namespace testing
