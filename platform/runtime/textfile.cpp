#include "platform/runtime/textfile.h"

#include "platform/runtime/cp1252.h"
#include "platform/runtime/ownfile.h"
#include "platform/runtime/shortstring.h"

namespace platform {

QString firstLineOf(QByteArrayView bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\x1a')
        ++end;
    return decodeCp1252(bytes.first(qMin(end, kShortStringMax)));
}

std::optional<QString> readFirstLine(QByteArrayView path)
{
    // The line ends within its first 255 bytes or is cut there, so more is never needed.
    const auto bytes = readOwnFile(path, kShortStringMax);
    if (!bytes)
        return std::nullopt;
    return firstLineOf(*bytes);
}

bool replaceWithLine(QByteArrayView path, const QString& line)
{
    return replaceOwnFile(path, encodeCp1252(line) + "\r\n");
}

} // namespace platform
