// Code page 1252 at the file boundary: the bytes of the settings file and the characters inside.
#include "platform/runtime/cp1252.h"

#include <QtTest>

// Checks decodeCp1252 and encodeCp1252 against fixed pairs of bytes and text, then sends all 256
// byte values through both. Decoding loses nothing, whereas encoding replaces what the code page
// lacks, so only the way from bytes to text and back is expected to be exact.
class Cp1252Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("255\r\n") << QStringLiteral("255\r\n");
        QTest::newRow("o umlaut") << QByteArray("Grafikaufl\xF6sung")
                                  << QString::fromUtf8("Grafikauflösung");
        QTest::newRow("euro") << QByteArray("\x80") << QString::fromUtf8("€");
        QTest::newRow("quotes and dashes")
            << QByteArray("\x84\x93\x94\x96\x97") << QString::fromUtf8("„“”–—");
        QTest::newRow("S caron, Y diaeresis") << QByteArray("\x8A\x9F") << QString::fromUtf8("ŠŸ");
        // The code page assigns no character to these five bytes. Each becomes the control
        // character of the same number, 0x81 giving U+0081, which keeps them distinct for the way
        // back.
        QTest::newRow("undefined bytes pass as controls")
            << QByteArray("\x81\x8D\x8F\x90\x9D")
            << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D");
        QTest::newRow("Latin-1 range")
            << QByteArray("\xA0\xDF\xFF") << QString::fromUtf16(u"\u00A0\u00DF\u00FF");
        // The length 3 is given on both sides because without it the literals would end at the
        // NUL, leaving just "a".
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\u0000b", 3);
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QTEST(platform::decodeCp1252(bytes), "text");
    }

    void everyByteRoundTrips()
    {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            bytes[i] = char(i);
        const QString text = platform::decodeCp1252(bytes);
        // One character for each byte, so positions in the text and in the file's bytes agree.
        QCOMPARE(text.size(), 256);
        QCOMPARE(platform::encodeCp1252(text), bytes);
    }

    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("number") << QStringLiteral("-16") << QByteArray("-16");
        QTest::newRow("o umlaut") << QString::fromUtf8("ö") << QByteArray("\xF6");
        QTest::newRow("euro") << QString::fromUtf8("€") << QByteArray("\x80");
        // Each character without a byte becomes one question mark, so this text cannot be
        // recovered by decoding.
        QTest::newRow("outside the code page") << QString::fromUtf8("Ωж") << QByteArray("??");
    }
    void encode()
    {
        QFETCH(QString, text);
        QTEST(platform::encodeCp1252(text), "bytes");
    }
};

QTEST_GUILESS_MAIN(Cp1252Test)
#include "tst_cp1252.moc"
