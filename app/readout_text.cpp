#include "app/readout_text.h"

#include "platform/runtime/convert.h"

namespace readout {

QString freeMemoryText(std::uint64_t kilobytes)
{
    QString text = QString::number(kilobytes);
    // Four digits get a thousands point; five digits read as megabytes with a decimal point.
    if (text.size() == 5)
        return text.insert(2, u'.') + QStringLiteral(" MB");
    if (text.size() == 4)
        text.insert(1, u'.');
    return text + QStringLiteral(" kB");
}

QString changeText(std::int64_t bytes) { return platform::intToStr(bytes); }

} // namespace readout
