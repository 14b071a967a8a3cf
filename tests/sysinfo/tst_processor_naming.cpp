// Naming the processor: the simulated processors of every class, the windows-mode flags, a
// processor without the flags register, and the real probe on this machine.
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "support/current_directory.h"

#include <QRegularExpression>
#include <QtTest>

#include <optional>

#if LUMIRETT_EFLAGS
#include "system/eflags.h"
#endif

namespace {

#if LUMIRETT_EFLAGS
std::optional<std::uint32_t> eflagsNow()
{
    return probe_check::readEflags();
}
#else
// Builds without LUMIRETT_EFLAGS cannot read the register, so callers must check for a value
// before using it.
std::optional<std::uint32_t> eflagsNow()
{
    return std::nullopt;
}
#endif

// Bit 18 of EFLAGS; a processor on which it cannot be changed is named 80386.
constexpr std::uint32_t kAlignmentCheck = 0x00040000;
// Bit 21 of EFLAGS; where it is fixed, the identification is not asked and the name is 80486.
constexpr std::uint32_t kIdentification = 0x00200000;
constexpr std::uint32_t kFlagsHighBits = 0x0000F000;

// The machine's own system for the life of the object.
class ScopedNativeSystem {
public:
    // installSystem() hands back the system it replaces, which is kept here until the destructor
    // installs it again.
    ScopedNativeSystem() : m_previous(platform::installSystem(platform::makeNativeSystem())) {}
    ~ScopedNativeSystem() { platform::installSystem(std::move(m_previous)); }
    ScopedNativeSystem(const ScopedNativeSystem&) = delete;
    ScopedNativeSystem& operator=(const ScopedNativeSystem&) = delete;

private:
    std::unique_ptr<platform::System> m_previous;
};

} // namespace

class ProcessorNamingTest : public QObject {
    Q_OBJECT

private:
    testing::TemporaryCurrentDirectory m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void simulatedProcessors_data()
    {
        // Four inputs for the fake processor, then the expected name and how often the flags were
        // probed and the identification read. The counts show at which step the naming stopped.
        QTest::addColumn<quint32>("winFlags");
        QTest::addColumn<quint16>("flagsReadBack");
        QTest::addColumn<quint32>("fixedEflags");
        QTest::addColumn<quint32>("leaf1Eax");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("flagProbes");
        QTest::addColumn<int>("identifications");

        // A processor of today: bits 12 to 15 clear, bits 18 and 21 changeable.
        const quint32 wf = 0x0029;
        const quint16 clear = 0x0002;
        // The first probe settles it: all four high bits read back set, so neither bit 18 nor bit
        // 21 is tried.
        QTest::newRow("8086: bits 12 to 15 stay set")
            << wf << quint16(0xF002) << 0u << 0x600u << "8086" << 1 << 0;
        // 0x7002 has bits 12 to 14 set but not bit 15. The naming goes on through all three probes
        // to the identification, where family 5 gives Pentium.
        QTest::newRow("three of the high bits set is no 8086")
            << wf << quint16(0x7002) << 0u << 0x500u << "Pentium" << 3 << 1;
        QTest::newRow("80386: bit 18 fixed")
            << wf << clear << kAlignmentCheck << 0x600u << "80386" << 2 << 0;
        // The leaf value says family 6, which would give "P5", but it is never read: 3 probes and
        // 0 identifications.
        QTest::newRow("80486: bit 21 fixed, whatever the family")
            << wf << clear << kIdentification << 0x600u << "80486" << 3 << 0;
        QTest::newRow("family 4") << wf << clear << 0u << 0x0400u << "80486" << 3 << 1;
        QTest::newRow("family 5") << wf << clear << 0u << 0x0500u << "Pentium" << 3 << 1;
        // The number in the name is the family less one: 6 gives "P5". Families 4 and 5 have names
        // of their own.
        QTest::newRow("family 6") << wf << clear << 0u << 0x0600u << "P5" << 3 << 1;
        QTest::newRow("family 15") << wf << clear << 0u << 0x0F00u << "P14" << 3 << 1;
        QTest::newRow("family 2") << wf << clear << 0u << 0x0200u << "P1" << 3 << 1;
        // No lower limit is applied: 0 - 1 gives -1, and the minus sign goes into the name.
        QTest::newRow("family 0") << wf << clear << 0u << 0x0000u << "P-1" << 3 << 1;
        // Only bits 8 to 11 count: extended family, model and stepping are left alone.
        QTest::newRow("family 15, extended family 10")
            << wf << clear << 0u << 0x00A50F12u << "P14" << 3 << 1;
        // Bits 8 to 11 of 0xFFFFF6FF are 6, so the result must match the plain family 6 row.
        QTest::newRow("family 6 with every other bit set")
            << wf << clear << 0u << 0xFFFFF6FFu << "P5" << 3 << 1;
        // Bit 1 of the windows-mode flags decides before the processor is touched. The read-back
        // value would otherwise give 8086.
        QTest::newRow("80286 from the windows-mode flags, no probe")
            << 0x0002u << quint16(0xF002) << 0u << 0x600u << "80286" << 0 << 0;
        QTest::newRow("80286 bit among others")
            << 0xFFFFFFFFu << clear << 0u << 0x600u << "80286" << 0 << 0;
    }
    void simulatedProcessors()
    {
        QFETCH(quint32, winFlags);
        QFETCH(quint16, flagsReadBack);
        QFETCH(quint32, fixedEflags);
        QFETCH(quint32, leaf1Eax);
        QFETCH(QString, name);
        QFETCH(int, flagProbes);
        QFETCH(int, identifications);

        fakes::ScopedFakeSystem fake;
        fake->flags = winFlags;
        fake->cpu.flagsReadBack = flagsReadBack;
        fake->cpu.fixedEflags = fixedEflags;
        fake->cpu.leaf1Eax = leaf1Eax;
        // The fake has to be filled in before this line, because the flags are copied into the
        // global WinFlags as the form is built.
        TForm1 form; // start-up takes WinFlags from the system
        QCOMPARE(WinFlags, winFlags);

        QCOMPARE(form.ProzessorTyp(), name);
        QCOMPARE(fake->cpu.flagProbes, flagProbes);
        QCOMPARE(fake->cpu.identifications, identifications);
    }

    // The bare code behind the names: bits 8 to 11 less one, so 0xF00 gives 14. It must be signed,
    // as family 0 gives -1.
    void codes_data()
    {
        QTest::addColumn<quint32>("leaf1Eax");
        QTest::addColumn<int>("code");
        QTest::newRow("family 0") << 0x000u << -1;
        QTest::newRow("family 1") << 0x100u << 0;
        QTest::newRow("family 2") << 0x200u << 1;
        QTest::newRow("family 5") << 0x500u << 4;
        QTest::newRow("family 15") << 0xF00u << 14;
    }
    void codes()
    {
        QFETCH(quint32, leaf1Eax);
        QFETCH(int, code);
        fakes::ScopedFakeSystem fake;
        fake->cpu.leaf1Eax = leaf1Eax;
        TForm1 form;
        QCOMPARE(int(form.ProzessorTest()), code);
    }

    void noFlagsRegisterGivesTheMachineName_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("name");
        QTest::newRow("aarch64") << "aarch64"
                                 << "aarch64";
        QTest::newRow("unknown") << QString() << QString();
        // A machine name of 300 characters is cut to 255.
        QTest::newRow("kept to a short string") << QString(300, u'm') << QString(255, u'm');
    }
    void noFlagsRegisterGivesTheMachineName()
    {
        QFETCH(QString, machine);
        QFETCH(QString, name);
        fakes::ScopedFakeSystem fake;
        fake->cpu.flagsRegister = false;
        fake->cpu.machine = machine;
        TForm1 form;
        QCOMPARE(form.ProzessorTyp(), name);
        // Without a flags register neither the probe nor the identification may run; the name
        // comes from the system alone.
        QCOMPARE(fake->cpu.flagProbes, 0);
        QCOMPARE(fake->cpu.identifications, 0);
    }

    void twoReportsProbeTwice()
    {
        fakes::ScopedFakeSystem fake;
        fake->cpu.leaf1Eax = 0x0500;
        TForm1 form;
        QCOMPARE(form.ProzessorTyp(), QStringLiteral("Pentium"));
        QCOMPARE(form.ProzessorTyp(), QStringLiteral("Pentium"));
        // Three probes and one identification for each call: the result is not kept between calls.
        QCOMPARE(fake->cpu.flagProbes, 6);
        QCOMPARE(fake->cpu.identifications, 2);
    }

    void realProbeOnThisMachine()
    {
        // Must be built before the form, which reads the system at start-up. It is destroyed after
        // the form, and `cpu` below refers into it.
        const ScopedNativeSystem native;
        TForm1 form;
        const platform::Processor& cpu = platform::system().processor();

        // The readings stand directly around the call, so that a change in the probed bits points
        // to the probe.
        const std::optional<std::uint32_t> before = eflagsNow();
        const QString name = form.ProzessorTyp();
        const std::optional<std::uint32_t> after = eflagsNow();

        QVERIFY(!name.isEmpty());
        // Such a processor has no flags to compare, so the test ends with the machine name. Builds
        // without eflagsNow() values can pass only this way.
        if (!cpu.hasFlagsRegister()) {
            QCOMPARE(name, cpu.machineName());
            return;
        }
        // Accepts 80386, 80486, Pentium or P with a number, such as "P5" or "P-1". The names 8086
        // and 80286 would fail here.
        QVERIFY2(QRegularExpression(QStringLiteral("^(80[34]86|Pentium|P-?\\d+)$"))
                     .match(name)
                     .hasMatch(),
                 qPrintable(name));
        QVERIFY(before && after);
        // The bits the probe writes are as they were; the alignment check above all stays off.
        const std::uint32_t probed = kAlignmentCheck | kIdentification | kFlagsHighBits;
        // The mask keeps bits 12 to 15, 18 and 21. Others, such as the arithmetic flags, change in
        // ordinary code and would make the comparison fail by chance.
        QCOMPARE(*after & probed, *before & probed);
        // Equal before and after is not enough for this bit: left on, it can make misaligned
        // memory accesses fault in later code.
        QCOMPARE(*after & kAlignmentCheck, 0u);
    }
};

QTEST_MAIN(ProcessorNamingTest)
#include "tst_processor_naming.moc"
