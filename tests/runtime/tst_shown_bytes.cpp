// Bytes from outside as messages show them: printable UTF-8 as it is, every other byte escaped,
// so that a message stays one line and no terminal takes a part of it for a control.
#include "platform/runtime/shown_bytes.h"

#include <QtTest>

// Holds shownBytes and oneLine to exact output, row by row: Qt Test calls each _data slot to fill
// a table, then runs the slot of the same name once per row. The first pair starts from raw bytes,
// valid UTF-8 or not; the second starts from a QString, and its last row passes the result of
// shownBytes through oneLine, as the two must work in turn.
class ShownBytesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shown_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a plain path")
            << QByteArray("/home/u/.config/lumirett") << "/home/u/.config/lumirett";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("UTF-8 umlauts and a euro sign")
            << QByteArray("/home/J\xC3\xBCrgen/\xE2\x82\xAC")
            << QString::fromUtf8("/home/Jürgen/€");
        QTest::newRow("a character beyond the first plane")
            << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("line feed and carriage return") << QByteArray("a\nb\rc") << "a\\x0ab\\x0dc";
        QTest::newRow("an escape sequence") << QByteArray("\x1b[2J") << "\\x1b[2J";
        QTest::newRow("tab and delete") << QByteArray("\t\x7f") << "\\x09\\x7f";
        // The length 3 is needed: without it QByteArray would stop at the zero byte and the row
        // would test only "a".
        QTest::newRow("a zero byte") << QByteArray("a\0b", 3) << "a\\x00b";
        // The input is four plain characters after the a. With its backslash doubled it differs
        // from a real line feed, which shows as \x0a.
        QTest::newRow("a backslash, so that no two texts look alike")
            << QByteArray("a\\x0a") << "a\\\\x0a";
        QTest::newRow("a C1 control in UTF-8") << QByteArray("\xC2\x9B") << "\\xc2\\x9b";
        QTest::newRow("the line separator") << QByteArray("\xE2\x80\xA8") << "\\xe2\\x80\\xa8";
        QTest::newRow("a right-to-left override")
            << QByteArray("txt\xE2\x80\xAEgpj.exe") << "txt\\xe2\\x80\\xaegpj.exe";
        QTest::newRow("Latin-1, no UTF-8") << QByteArray("K\xF6ln") << "K\\xf6ln";
        QTest::newRow("a cut sequence at the end") << QByteArray("ab\xE2\x82") << "ab\\xe2\\x82";
        // Decoded carelessly, C0 AF gives 0x2F, a slash; UTF-8 allows only the shortest form, so
        // both bytes are escaped.
        QTest::newRow("an overlong slash") << QByteArray("\xC0\xAF") << "\\xc0\\xaf";
        QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << "\\xed\\xa0\\x80";
        // These bytes would decode to 0x110000, one past the last code point.
        QTest::newRow("beyond U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << "\\xf4\\x90\\x80\\x80";
        QTest::newRow("a stray continuation byte") << QByteArray("\x80x") << "\\x80x";
    }
    void shown()
    {
        QFETCH(QByteArray, bytes);
        QTEST(platform::shownBytes(bytes), "shown");
    }

    void oneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("a plain line") << "cannot open display \":5\""
                                      << "cannot open display \":5\"";
        QTest::newRow("umlauts") << QString::fromUtf8("Größe") << QString::fromUtf8("Größe");
        QTest::newRow("a line feed and an escape sequence") << "a\nb\x1b[31m"
                                                            << "a\\x0ab\\x1b[31m";
        QTest::newRow("the line separator") << QString(QChar(0x2028)) << "\\xe2\\x80\\xa8";
        QTest::newRow("a C1 control") << QString(QChar(0x9b)) << "\\xc2\\x9b";
        // Here oneLine must not double backslashes as shownBytes does, or text escaped once would
        // change when shown again.
        QTest::newRow("what shownBytes made stays")
            << platform::shownBytes("a\nb\\c\xff") << "a\\x0ab\\\\c\\xff";
    }
    void oneLine()
    {
        QFETCH(QString, text);
        QTEST(platform::oneLine(text), "line");
    }
};

QTEST_GUILESS_MAIN(ShownBytesTest)
#include "tst_shown_bytes.moc"
