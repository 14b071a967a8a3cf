// The real flags-register probe on this x86 machine: the bits it tests change, and every probe
// leaves EFLAGS as it found them.
#include "eflags.h"
#include "platform/system/cpu/native_processor.h"

#include <QtTest>

namespace {

constexpr std::uint32_t kAlignmentCheck = 0x00040000; // bit 18
constexpr std::uint32_t kIdentification = 0x00200000; // bit 21
// Carry, parity, adjust, zero, sign and overflow: any instruction the compiler puts between two
// readings may change them, so comparisons leave them out.
constexpr std::uint32_t kStatusFlags = 0x08D5;

std::uint32_t systemFlags(std::uint32_t eflags)
{
    return eflags & ~kStatusFlags;
}

enum class Probe { ClearHighBits, ToggleAlignmentCheck, ToggleIdentification, Identify };

void run(platform::Processor& cpu, Probe probe)
{
    switch (probe) {
    case Probe::ClearHighBits:
        cpu.flagsAfterClearingHighBits();
        break;
    case Probe::ToggleAlignmentCheck:
        cpu.toggleEflags(kAlignmentCheck);
        break;
    case Probe::ToggleIdentification:
        cpu.toggleEflags(kIdentification);
        break;
    case Probe::Identify:
        cpu.identify(1);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Probe)

class ProcessorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<platform::Processor> m_cpu = platform::makeNativeProcessor();

private Q_SLOTS:
    void hasFlagsRegister()
    {
        QVERIFY(m_cpu->hasFlagsRegister());
        QVERIFY(!m_cpu->machineName().isEmpty());
    }

    void probeLeavesEflagsAsFound_data()
    {
        QTest::addColumn<Probe>("probe");
        QTest::newRow("FLAGS high bits") << Probe::ClearHighBits;
        QTest::newRow("alignment check") << Probe::ToggleAlignmentCheck;
        QTest::newRow("identification bit") << Probe::ToggleIdentification;
        QTest::newRow("identification instruction") << Probe::Identify;
    }
    void probeLeavesEflagsAsFound()
    {
        QFETCH(Probe, probe);
        const std::uint32_t before = probe_check::readEflags();
        run(*m_cpu, probe);
        const std::uint32_t after = probe_check::readEflags();
        QCOMPARE(systemFlags(after), systemFlags(before));
        QCOMPARE(after & kAlignmentCheck, 0u);
    }

    void togglesChangeTheBit_data()
    {
        QTest::addColumn<std::uint32_t>("mask");
        QTest::newRow("alignment check") << kAlignmentCheck;
        QTest::newRow("identification") << kIdentification;
    }
    void togglesChangeTheBit()
    {
        QFETCH(std::uint32_t, mask);
        const auto found = probe_check::readEflags();
        const auto first = m_cpu->toggleEflags(mask);
        const auto second = m_cpu->toggleEflags(mask);
        QVERIFY(first.after != first.before);
        QCOMPARE(first.after, first.before ^ mask);
        // Each call finds the flags as the caller had them, not as the last probe wrote them.
        QCOMPARE(systemFlags(first.before), systemFlags(found));
        QCOMPARE(systemFlags(second.before), systemFlags(first.before));
    }

    void highFlagBitsDoNotStaySet()
    {
        QVERIFY((m_cpu->flagsAfterClearingHighBits() & 0xF000) != 0xF000);
    }

    void identifiesFamily()
    {
        QVERIFY(m_cpu->identify(0) >= 1); // the highest leaf, so leaf 1 exists
        QVERIFY((m_cpu->identify(1) & 0x0F00) != 0);
    }
};

QTEST_GUILESS_MAIN(ProcessorTest)
#include "tst_processor_x86.moc"
