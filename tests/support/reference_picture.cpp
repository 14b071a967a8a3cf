/*
 * Compares a rendered picture with a stored PNG and leaves evidence of a mismatch in the program's
 * folder. Both pictures are brought to RGB32 first; a match deletes old evidence, a mismatch saves
 * the shown picture, marks the differing pixels and returns a report. In update mode the reference
 * is written before any comparison, so the caller gets the empty text that means success.
 */
#include "support/reference_picture.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace testing {

namespace {

constexpr QRgb kSame = 0xFFFFFFFF;
constexpr QRgb kDifferent = 0xFFFF0000;

bool updating()
{
    // Just the exact value "1" switches updating on; unset, "0" or "true" leave the comparison in
    // force.
    return qEnvironmentVariable("LUMIRETT_UPDATE_REFERENCES") == QStringLiteral("1");
}

// White where the pictures agree, red where they differ (over the larger of the two sizes).
QImage differences(const QImage& actual, const QImage& reference, int* count)
{
    const QSize size = actual.size().expandedTo(reference.size());
    QImage marks(size, QImage::Format_RGB32);
    *count = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // valid() has to come first, as pixel() may not be asked outside a picture. A place
            // that one picture lacks counts as different: 10x10 against 10x12 gives at least 20.
            const bool same = actual.valid(x, y) && reference.valid(x, y)
                              && actual.pixel(x, y) == reference.pixel(x, y);
            marks.setPixel(x, y, same ? kSame : kDifferent);
            *count += same ? 0 : 1;
        }
    return marks;
}

// Where a picture made by this test program is kept for a look: its build folder.
QString besideTheProgram(const QString& referenceFile, const QString& kind)
{
    // Drops just the last suffix: "main.png" leads to "main.actual.png" and
    // "main.differences.png".
    const QString name = QFileInfo(referenceFile).completeBaseName();
    return QDir(QCoreApplication::applicationDirPath()).filePath(name + u'.' + kind + ".png");
}

} // namespace

QString differenceFromReference(const QImage& actual, const QString& referenceFile)
{
    const QImage shown = actual.convertToFormat(QImage::Format_RGB32);
    if (updating()) {
        if (!shown.save(referenceFile, "PNG"))
            return QStringLiteral("could not write the reference picture %1").arg(referenceFile);
        qInfo().noquote() << "wrote" << referenceFile;
        return {};
    }
    const QString actualFile = besideTheProgram(referenceFile, QStringLiteral("actual"));
    const QString marksFile = besideTheProgram(referenceFile, QStringLiteral("differences"));
    // A file that is missing or cannot be read gives a null image, which stays null through the
    // conversion and is reported further down.
    const QImage reference = QImage(referenceFile, "PNG").convertToFormat(QImage::Format_RGB32);
    if (!reference.isNull() && reference == shown) {
        // Pictures of an earlier mismatch would speak of a fault that is gone.
        QFile::remove(actualFile);
        QFile::remove(marksFile);
        return {};
    }

    shown.save(actualFile, "PNG");
    QString report;
    QTextStream out(&report);
    if (reference.isNull()) {
        // Without a reference there is nothing to mark, and marks from an earlier run would
        // mislead.
        QFile::remove(marksFile);
        out << "no reference picture " << referenceFile;
    } else {
        int count = 0;
        differences(shown, reference, &count).save(marksFile, "PNG");
        out << count << " pixels differ from " << referenceFile;
        if (shown.size() != reference.size())
            out << " (size " << shown.width() << 'x' << shown.height() << ", reference "
                << reference.width() << 'x' << reference.height() << ')';
        out << "; differing pixels in red: " << marksFile;
    }
    out << "; the picture shown: " << actualFile
        << "; LUMIRETT_UPDATE_REFERENCES=1 writes it as the reference";
    return report;
}

} // namespace testing
