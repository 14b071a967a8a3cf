// The tricks' switch: LUMIRETT_TRICKS_OFF names the tricks that are off, or says "all"; it is
// read once, so the tricks stay as the program started.
#include "platform/runtime/tricks.h"

#include <QtTest>

#include <cstdlib>

using tricks::Trick;

// Tests the switch in two ways: the table and the name check hand their lists straight to
// isSwitchedOffBy, while readOnce goes through the environment variable and isOn. That split
// matters, because the first isOn in the process fixes the answer, so a slot that asked earlier
// would spoil readOnce. The metatype declaration lets a Trick be a column of the test table.
Q_DECLARE_METATYPE(Trick)

namespace {

// Kept by hand: namesNameTheirTricks walks this array, so a trick missing here goes unchecked.
constexpr Trick kEvery[] = {
    Trick::DialogPerUse,    Trick::DialogCaches, Trick::HeapGiveBack, Trick::StackGiveBack,
    Trick::StartupGiveBack, Trick::PopupRelease, Trick::GlyphRuns,    Trick::PlainImageTransfer,
};

} // namespace

class TricksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void switchedOffBy_data()
    {
        QTest::addColumn<QString>("offList");
        QTest::addColumn<Trick>("trick");
        QTest::addColumn<bool>("off");
        QTest::newRow("nothing named") << "" << Trick::HeapGiveBack << false;
        QTest::newRow("its name") << "heap-give-back" << Trick::HeapGiveBack << true;
        QTest::newRow("another's name") << "stack-give-back" << Trick::HeapGiveBack << false;
        QTest::newRow("among others")
            << "glyph-runs,heap-give-back,popup-release" << Trick::HeapGiveBack << true;
        QTest::newRow("last of two") << "glyph-runs,popup-release" << Trick::PopupRelease << true;
        QTest::newRow("blanks around")
            << " glyph-runs , popup-release " << Trick::GlyphRuns << true;
        QTest::newRow("all") << "all" << Trick::PlainImageTransfer << true;
        QTest::newRow("all among others") << "glyph-runs,all" << Trick::DialogPerUse << true;
        // Entries must match whole and in the same case: neither a shorter nor a longer text
        // switches the trick off.
        QTest::newRow("a part of its name") << "heap" << Trick::HeapGiveBack << false;
        QTest::newRow("its name and more") << "heap-give-back-2" << Trick::HeapGiveBack << false;
        QTest::newRow("another case") << "Heap-Give-Back" << Trick::HeapGiveBack << false;
        QTest::newRow("empty names") << ",,," << Trick::HeapGiveBack << false;
        QTest::newRow("an unknown name") << "faster" << Trick::GlyphRuns << false;
    }
    void switchedOffBy()
    {
        QFETCH(QString, offList);
        QFETCH(Trick, trick);
        QFETCH(bool, off);
        // The view passed on borrows these bytes, so the array has to outlive the call.
        const QByteArray list = offList.toLatin1();
        QCOMPARE(tricks::isSwitchedOffBy(trick, std::string_view(list.data(), list.size())), off);
    }

    // Every trick has a name of its own, which names it back.
    void namesNameTheirTricks()
    {
        QStringList names;
        for (const Trick trick : kEvery) {
            const std::string_view name = tricks::nameOf(trick);
            QVERIFY(!name.empty());
            QCOMPARE(tricks::trickNamed(name), std::optional(trick));
            QVERIFY(tricks::isSwitchedOffBy(trick, name));
            names.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
        }
        // Two tricks sharing a name would leave seven names for the eight entries and fail the
        // count.
        names.removeDuplicates();
        QCOMPARE(names.size(), int(std::size(kEvery)));
        QVERIFY(!names.contains(QStringLiteral("all")));
        QCOMPARE(tricks::trickNamed("all"), std::nullopt);
    }

    // The variable as the program started: set before the first question, changed after it.
    void readOnce()
    {
        // Has to come before the first isOn of the process.
        qputenv("LUMIRETT_TRICKS_OFF", "glyph-runs");
        QVERIFY(!tricks::isOn(Trick::GlyphRuns));
        QVERIFY(tricks::isOn(Trick::HeapGiveBack));
        qputenv("LUMIRETT_TRICKS_OFF", "all");
        QVERIFY(!tricks::isOn(Trick::GlyphRuns));
        // The telling check: had "all" been read, this trick would now be off.
        QVERIFY(tricks::isOn(Trick::HeapGiveBack));
        qunsetenv("LUMIRETT_TRICKS_OFF");
        // Likewise, a fresh look at the unset variable would turn this trick on again.
        QVERIFY(!tricks::isOn(Trick::GlyphRuns));
    }
};

QTEST_GUILESS_MAIN(TricksTest)
#include "tst_tricks.moc"
