#include "platform/runtime/textfile.h"

#include "platform/runtime/cp1252.h"
#include "platform/runtime/shortstring.h"

#include <QFile>
#include <QSaveFile>

namespace platform {

QString firstLineOf(QByteArrayView bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\x1a')
        ++end;
    return decodeCp1252(bytes.first(qMin(end, kShortStringMax)));
}

std::optional<QString> readFirstLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The line ends within its first 255 bytes or is cut there, so more is never needed.
    QByteArray bytes = file.read(kShortStringMax);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return firstLineOf(bytes);
}

bool replaceWithLine(const QString& path, const QString& line)
{
    const QByteArray bytes = encodeCp1252(line) + "\r\n";
    QSaveFile file(path);
    // A directory that can't take the temporary file is written in place, as before.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform
