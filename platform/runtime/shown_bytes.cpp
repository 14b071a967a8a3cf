/*
 * Turns bytes or text into one printable line for a message. shownBytes walks its input one UTF-8
 * sequence at a time: utf8Sequence measures and decodes it, printable judges the code point, and
 * appendEscaped writes out in hexadecimal what may not appear as it is. oneLine puts text that is
 * already decoded through the same judgement, but lets a backslash pass. No state is kept between
 * calls.
 */
#include "platform/runtime/shown_bytes.h"

#include <QChar>
#include <QList>

namespace platform {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes` and its code point, or 0
// where it is none (a stray or missing continuation byte, an overlong form, a surrogate, a value
// beyond U+10FFFF).
qsizetype utf8Sequence(QByteArrayView bytes, char32_t& point)
{
    // The first byte is read without a size check, so `bytes` must not be empty; the loop in
    // shownBytes guarantees that.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    qsizetype length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xC0 | 0x29 =
        // 0xE9.
        point = (point << 6) | (next & 0x3F);
    }
    // `least` is the smallest code point that needs this many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

bool printable(char32_t point)
{
    switch (QChar::category(point)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return false;
    // A backslash counts as not printable here, so a caller that wants it treated otherwise has to
    // test for it first, as both callers do.
    default: return point != u'\\';
    }
}

void appendEscaped(QString& shown, QByteArrayView bytes)
{
    // The cast keeps bytes from 0x80 up positive where char is signed. A line feed becomes \x0a.
    for (const char byte : bytes)
        shown += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(byte), 2, 16, QChar(u'0'));
}

} // namespace

QString shownBytes(QByteArrayView bytes)
{
    QString shown;
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t point = 0;
        const qsizetype length = utf8Sequence(bytes.sliced(at), point);
        if (length == 0) {
            // Only one byte is given up, so that a good character right behind a bad byte still
            // shows: C3 41 becomes \xc3A.
            appendEscaped(shown, bytes.sliced(at, 1));
            ++at;
            continue;
        }
        if (point == u'\\')
            shown += QStringLiteral("\\\\");
        else if (printable(point))
            shown += QString::fromUcs4(&point, 1);
        else
            appendEscaped(shown, bytes.sliced(at, length));
        at += length;
    }
    return shown;
}

QString oneLine(QStringView text)
{
    QString shown;
    // Going through UCS-4 joins surrogate pairs, so a character beyond U+FFFF is judged whole and
    // not as two surrogates, which printable would refuse.
    for (const char32_t point : text.toUcs4()) {
        const QString character = QString::fromUcs4(&point, 1);
        if (point == u'\\' || printable(point))
            shown += character;
        else
            appendEscaped(shown, character.toUtf8());
    }
    return shown;
}

} // namespace platform
