// Text to number and back with the rules of the settings file, and the conversion message.
#include "platform/runtime/convert.h"
#include "platform/runtime/exception.h"

#include <QtTest>

#include <limits>

// Checks strToInt, intToStr and the message of a failed conversion with rows of data. Qt Test runs
// a slot once for each row that its _data partner adds, and QFETCH reads the row's columns by name
// and type. Accepted texts are compared by value, refused ones by the exception that strToInt
// throws. The last test feeds the output of intToStr back into strToInt, so both directions have
// to agree on sign and range. No state is shared between rows, so they can be added or reordered
// freely.
class ConvertTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("255") << "255" << true << 255;
        QTest::newRow("blanks before -16") << "  -16" << true << -16;
        QTest::newRow("+255") << "+255" << true << 255;
        QTest::newRow("leading zeros") << "000255" << true << 255;
        // Blanks are accepted in front only: the same blank or a line feed after the digits makes
        // the text invalid, so a line must lose its ending before it is converted.
        QTest::newRow("line feed after") << "255\n" << false << 0;
        QTest::newRow("blank after") << "255 " << false << 0;
        QTest::newRow("tab before") << "\t255" << false << 0;
        QTest::newRow("blank after sign") << "- 16" << false << 0;
        QTest::newRow("two signs") << "+-16" << false << 0;
        QTest::newRow("letters after") << "12abc" << false << 0;
        QTest::newRow("lone minus") << "-" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("2147483647") << "2147483647" << true << 2147483647;
        QTest::newRow("2147483648") << "2147483648" << false << 0;
        QTest::newRow("-2147483648") << "-2147483648" << true << std::numeric_limits<int>::min();
        QTest::newRow("-2147483649") << "-2147483649" << false << 0;
        QTest::newRow("many digits") << "99999999999999999999999" << false << 0;
        // Hex digits fill the 32 bits of an int and the top bit becomes the sign: 0xFFFFFFF0 is
        // 4294967280, less 4294967296 gives -16. Decimal text gets no such wrap, so 2147483648 is
        // refused above.
        QTest::newRow("$FFFFFFF0") << "$FFFFFFF0" << true << -16;
        QTest::newRow("$ff") << "$ff" << true << 255;
        QTest::newRow("$7FFFFFFF") << "$7FFFFFFF" << true << 2147483647;
        QTest::newRow("$80000000") << "$80000000" << true << std::numeric_limits<int>::min();
        QTest::newRow("-$10") << "-$10" << true << -16;
        QTest::newRow("+$10") << "+$10" << true << 16;
        QTest::newRow("blanks before $") << "  $10" << true << 16;
        QTest::newRow("$") << "$" << false << 0;
        QTest::newRow("-$") << "-$" << false << 0;
        QTest::newRow("$100000000") << "$100000000" << false << 0;
        // The limit is on the value, not on the number of digits: ten digits pass here because
        // they amount to 255, while the nine of $100000000 need a 33rd bit.
        QTest::newRow("leading zeros in hex") << "$00000000FF" << true << 255;
        QTest::newRow("$ then blank") << "$ 10" << false << 0;
        QTest::newRow("$ then sign") << "$-10" << false << 0;
        QTest::newRow("hex letter beyond f") << "$1g" << false << 0;
        QTest::newRow("0x is no prefix") << "0x10" << false << 0;
        // Arabic-Indic digits one and two. They count as digits in Unicode, so a parser that asks
        // QChar::isDigit would let them through.
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0661\u0662") << false << 0;
    }
    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid) {
            QCOMPARE(platform::strToInt(text), value);
            return;
        }
        // QFAIL is reached only if strToInt returns. An exception of another type is not caught
        // here and so cannot pass for a conversion failure.
        try {
            platform::strToInt(text);
            QFAIL("no conversion failure");
        } catch (const platform::ConvertError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
        }
    }

    void messageText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("abc") << "abc" << QString::fromUtf8("'abc' ist kein gültiger Integerwert");
        QTest::newRow("empty") << "" << QString::fromUtf8("'' ist kein gültiger Integerwert");
        // The text is inserted as it stands. A further arg() call on the finished message would
        // take the inserted %1 for a marker of its own.
        QTest::newRow("place marker in text")
            << "%1%2" << QString::fromUtf8("'%1%2' ist kein gültiger Integerwert");
    }
    void messageText()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            platform::strToInt(text);
            QFAIL("no conversion failure");
        } catch (const platform::Exception& error) {
            QCOMPARE(error.message(), message);
            // what() has to carry the message as UTF-8: the ü takes two bytes there, and in
            // Latin-1 the comparison would fail.
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void intToStr_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("255") << qint64(255) << "255";
        QTest::newRow("-16") << qint64(-16) << "-16";
        QTest::newRow("-2147483648") << qint64(std::numeric_limits<int>::min()) << "-2147483648";
        // This is 2 to the power of 34, whose low 32 bits are all zero, so a value cut to int on
        // the way would print as 0.
        QTest::newRow("beyond 32 bits") << qint64(17179869184) << "17179869184";
    }
    void intToStr()
    {
        QFETCH(qint64, value);
        QTEST(platform::intToStr(value), "text");
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("red") << 255;
        QTest::newRow("button face") << -16;
        // The lowest int has no positive counterpart: reading its digits as an int first and
        // negating afterwards would overflow.
        QTest::newRow("lowest") << std::numeric_limits<int>::min();
        QTest::newRow("highest") << std::numeric_limits<int>::max();
    }
    void roundTrip()
    {
        QFETCH(int, value);
        QCOMPARE(platform::strToInt(platform::intToStr(value)), value);
    }
};

QTEST_GUILESS_MAIN(ConvertTest)
#include "tst_convert.moc"
