// The stub system: the interface implemented whole without any operating system, every reading
// its defined failure value.
#include "platform/system/stub/stub_system.h"

#include <QtTest>

class StubSystemTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<platform::System> m_system = platform::makeStubSystem();

private Q_SLOTS:
    void memoryReadingsAreZero()
    {
        QCOMPARE(m_system->freeSpace(), std::uint64_t(0));
        QCOMPARE(m_system->freeSystemResources(), 0u);
    }

    void noWindowsModeFlags() { QCOMPARE(m_system->winFlags(), 0u); }

    void sizesAreEmpty()
    {
        QCOMPARE(m_system->fullScreenClientArea(), QSize(0, 0));
        QCOMPARE(m_system->screenSize(), QSize(0, 0));
        QCOMPARE(m_system->paletteSize(), 0);
    }

    void directoriesAreEmpty()
    {
        QVERIFY(m_system->windowsDirectory().isEmpty());
        QVERIFY(m_system->systemDirectory().isEmpty());
    }

    void processorHasNothingToProbe()
    {
        platform::Processor& cpu = m_system->processor();
        QVERIFY(!cpu.hasFlagsRegister());
        QVERIFY(cpu.machineName().isEmpty());
        QCOMPARE(cpu.flagsAfterClearingHighBits(), std::uint16_t(0));
        const platform::Processor::Toggle toggle = cpu.toggleEflags(0x00040000);
        QCOMPARE(toggle.before, 0u);
        QCOMPARE(toggle.after, 0u);
        QCOMPARE(cpu.identify(0), 0u);
        QCOMPARE(cpu.identify(1), 0u);
        // The same processor at every call, as the interface hands out a reference.
        QCOMPARE(&m_system->processor(), &cpu);
    }

    // Installed, the stub is the system the program reads from.
    void installs()
    {
        auto stub = platform::makeStubSystem();
        platform::System* const raw = stub.get();
        auto previous = platform::installSystem(std::move(stub));
        QCOMPARE(&platform::system(), raw);
        platform::installSystem(std::move(previous));
    }
};

QTEST_GUILESS_MAIN(StubSystemTest)
#include "tst_stub_system.moc"
