// Fuzz target for the settings file: arbitrary bytes go through the reader's first-line rule and
// the number conversion, and every result is checked against a small model of the file's rules
// that is written here on its own, without the code under test. A disagreement aborts, so
// libFuzzer keeps the input that shows it.
#include "platform/runtime/convert.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/textfile.h"

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

namespace model {

constexpr std::size_t kLineMax = 255;

// The first line: from the start to the first CR (13) or ^Z (26), or to the end; a LF belongs
// to the line; at most 255 bytes.
std::string_view firstLine(std::string_view bytes)
{
    return bytes.substr(0, bytes.find_first_of("\r\x1a")).substr(0, kLineMax);
}

// The characters that code page 1252 places on the bytes 0x80 to 0x9F. Every other byte, the
// five that the code page leaves unassigned among them, is the character of its own number.
constexpr std::pair<unsigned char, char16_t> kTypographic[] = {
    {0x80, u'\u20AC'}, {0x82, u'\u201A'}, {0x83, u'\u0192'}, {0x84, u'\u201E'}, {0x85, u'\u2026'},
    {0x86, u'\u2020'}, {0x87, u'\u2021'}, {0x88, u'\u02C6'}, {0x89, u'\u2030'}, {0x8A, u'\u0160'},
    {0x8B, u'\u2039'}, {0x8C, u'\u0152'}, {0x8E, u'\u017D'}, {0x91, u'\u2018'}, {0x92, u'\u2019'},
    {0x93, u'\u201C'}, {0x94, u'\u201D'}, {0x95, u'\u2022'}, {0x96, u'\u2013'}, {0x97, u'\u2014'},
    {0x98, u'\u02DC'}, {0x99, u'\u2122'}, {0x9A, u'\u0161'}, {0x9B, u'\u203A'}, {0x9C, u'\u0153'},
    {0x9E, u'\u017E'}, {0x9F, u'\u0178'},
};

char16_t decode(unsigned char byte)
{
    for (const auto& [code, character] : kTypographic)
        if (code == byte)
            return character;
    return byte;
}

std::u16string decode(std::string_view bytes)
{
    std::u16string text;
    for (const char byte : bytes)
        text += decode(static_cast<unsigned char>(byte));
    return text;
}

int hexValue(char16_t digit)
{
    if (digit <= u'9')
        return digit - u'0';
    return (digit | 0x20) - u'a' + 10;
}

// Leading blanks (32 only), an optional sign, then decimal digits within the signed 32-bit
// range or "$" and hexadecimal digits of at most 32 bits read in two's complement, with a "-"
// before the "$" negating; the number ends the text.
std::optional<std::int32_t> toNumber(std::u16string_view text)
{
    std::size_t at = text.find_first_not_of(u' ');
    if (at == text.npos)
        return std::nullopt;
    const bool minus = text[at] == u'-';
    if (minus || text[at] == u'+')
        ++at;
    const bool hex = at < text.size() && text[at] == u'$';
    if (hex)
        ++at;
    std::u16string_view digits = text.substr(at);
    const std::u16string_view alphabet = hex ? u"0123456789abcdefABCDEF" : u"0123456789";
    if (digits.empty() || digits.find_first_not_of(alphabet) != digits.npos)
        return std::nullopt;
    // Leading zeros carry no value; what remains decides the range.
    digits.remove_prefix(std::min(digits.find_first_not_of(u'0'), digits.size()));
    if (hex) {
        if (digits.size() > 8)
            return std::nullopt;
        std::uint32_t bits = 0;
        for (const char16_t digit : digits)
            bits = bits << 4 | static_cast<std::uint32_t>(hexValue(digit));
        if (minus)
            bits = ~bits + 1;
        return std::bit_cast<std::int32_t>(bits);
    }
    // Digit strings of the same length compare like their values.
    const std::u16string_view limit = minus ? u"2147483648" : u"2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char16_t digit : digits)
        value = value * 10 + (digit - u'0');
    return static_cast<std::int32_t>(minus ? -value : value);
}

std::u16string message(std::u16string_view text)
{
    return u"'" + std::u16string(text) + u"' ist kein g\u00FCltiger Integerwert";
}

} // namespace model

// The text with every character outside printable ASCII as \uXXXX, for the report.
std::string shown(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out;
}

// The units as they are: QString::fromStdU16String would take a leading U+FEFF for a byte order
// mark and drop it.
QString qString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

[[noreturn]] void mismatch(const char* what, std::u16string_view text, const std::string& got,
                           const std::string& expected)
{
    std::fprintf(stderr, "MISMATCH in %s for \"%s\":\n  got      %s\n  expected %s\n", what,
                 shown(text).c_str(), got.c_str(), expected.c_str());
    std::abort();
}

// Converts `text` and compares value or message with the model, and a valid value's decimal
// writing with its plain decimal form and with its conversion back.
void checkConversion(const char* what, const std::u16string& text)
{
    const std::optional<std::int32_t> expected = model::toNumber(text);
    std::optional<std::int32_t> value;
    try {
        value = platform::strToInt(qString(text));
    } catch (const platform::ConvertError& error) {
        const std::u16string got = error.message().toStdU16String();
        if (expected)
            mismatch(what, text, "message \"" + shown(got) + "\"", std::to_string(*expected));
        if (got != model::message(text))
            mismatch(what, text, "message \"" + shown(got) + "\"",
                     "message \"" + shown(model::message(text)) + "\"");
        return;
    }
    if (!expected)
        mismatch(what, text, std::to_string(*value),
                 "message \"" + shown(model::message(text)) + "\"");
    if (*value != *expected)
        mismatch(what, text, std::to_string(*value), std::to_string(*expected));

    const std::u16string written = platform::intToStr(*value).toStdU16String();
    const std::string decimal = std::to_string(*value);
    if (written != std::u16string(decimal.begin(), decimal.end()))
        mismatch("the decimal writing", text, shown(written), decimal);
    if (platform::strToInt(qString(written)) != *value)
        mismatch("the conversion of the decimal writing", written, "another value", decimal);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes as the settings file on disk.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string line = platform::firstLineOf(QByteArrayView(data, size)).toStdU16String();
    const std::u16string expectedLine = model::decode(model::firstLine(bytes));
    if (line != expectedLine)
        mismatch("the first line", model::decode(bytes.substr(0, 300)), shown(line),
                 shown(expectedLine));
    checkConversion("the file's conversion", line);

    // The same bytes as UTF-16 text, which holds characters that no file line can.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    checkConversion("a text's conversion", units);
    return 0;
}
