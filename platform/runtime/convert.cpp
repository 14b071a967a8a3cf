/*
 * Reads a number in one left-to-right pass: blanks, sign and digits each move the same index on,
 * and a character that doesn't fit ends the attempt. The parser signals failure with an empty
 * optional, which strToInt turns into the exception.
 */
#include "platform/runtime/convert.h"

#include "platform/runtime/exception.h"

#include <optional>

namespace platform {

namespace {

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

std::optional<std::int32_t> parse(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only leading spaces are skipped; a tab or a trailing space fails as a non-digit.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i < n && text[i] == u'$') {
        ++i;
        if (i == n)
            return std::nullopt;
        std::uint64_t value = 0;
        for (; i < n; ++i) {
            const int digit = hexDigit(text[i]);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(digit);
            // Checked after each digit, so the 64-bit value can't overflow however long the text
            // is.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        // All 32 bits count; the value is read in two's complement.
        auto bits = static_cast<std::uint32_t>(value);
        // Unsigned negation wraps: "-$1" gives 0xFFFFFFFF, read as -1.
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    if (i == n)
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < n; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        value = value * 10 + (text[i].unicode() - u'0');
        // The limit is one above the positive maximum so that "-2147483648" passes; without a
        // sign, the check after the negation rejects it.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

std::int32_t strToInt(const QString& text)
{
    // Tests whether a value is present, so a parsed 0 is returned, not thrown.
    if (const auto value = parse(text))
        return *value;
    throw ConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
}

QString intToStr(std::int64_t value)
{
    return QString::number(value);
}

} // namespace platform
