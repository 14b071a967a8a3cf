// Code page 1252, the character set of the bytes the program keeps on disk.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

QString decodeCp1252(QByteArrayView bytes);
// Characters outside the code page become '?'.
QByteArray encodeCp1252(QStringView text);

} // namespace platform
