// The stub system: the interface implemented whole without any operating system, every reading
// its defined failure value.
#include "platform/system/stub/stub_system.h"

#include <QtTest>

#include <functional>
#include <type_traits>

namespace {

using platform::System;

// One reading of the system or its processor, as a value to compare.
using Reading = std::function<QVariant(System&)>;

} // namespace

Q_DECLARE_METATYPE(Reading)

class StubSystemTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<System> m_system = platform::makeStubSystem();

    // A row of the table: the reading's name, the value it gives when it fails, and how it is
    // read. The value has the reading's own type, so that a number of another type cannot stand
    // for it.
    template <typename Value, typename Read>
    static void addReading(const char* name, const Value& failure, Read read)
    {
        static_assert(std::is_same_v<std::invoke_result_t<Read, System&>, Value>);
        QTest::newRow(name) << Reading([read](System& system) {
            return QVariant::fromValue(read(system));
        }) << QVariant::fromValue(failure);
    }

private Q_SLOTS:
    void readingGivesItsFailureValue_data()
    {
        QTest::addColumn<Reading>("reading");
        QTest::addColumn<QVariant>("failure");
        const QString none;
        addReading("freeSpace", std::uint64_t(0), [](System& s) { return s.freeSpace(); });
        addReading("freeSystemResources", 0u, [](System& s) { return s.freeSystemResources(); });
        addReading("winFlags", std::uint32_t(0), [](System& s) { return s.winFlags(); });
        addReading("fullScreenClientArea", QSize(0, 0),
                   [](System& s) { return s.fullScreenClientArea(); });
        addReading("screenSize", QSize(0, 0), [](System& s) { return s.screenSize(); });
        addReading("paletteSize", 0, [](System& s) { return s.paletteSize(); });
        addReading("windowsDirectory", none, [](System& s) { return s.windowsDirectory(); });
        addReading("systemDirectory", none, [](System& s) { return s.systemDirectory(); });
        addReading("hasFlagsRegister", false,
                   [](System& s) { return s.processor().hasFlagsRegister(); });
        addReading("machineName", none, [](System& s) { return s.processor().machineName(); });
        addReading("flagsAfterClearingHighBits", std::uint16_t(0),
                   [](System& s) { return s.processor().flagsAfterClearingHighBits(); });
        addReading("toggleEflags before", std::uint32_t(0),
                   [](System& s) { return s.processor().toggleEflags(0x00040000).before; });
        addReading("toggleEflags after", std::uint32_t(0),
                   [](System& s) { return s.processor().toggleEflags(0x00040000).after; });
        addReading("identify(0)", std::uint32_t(0),
                   [](System& s) { return s.processor().identify(0); });
        addReading("identify(1)", std::uint32_t(0),
                   [](System& s) { return s.processor().identify(1); });
    }
    void readingGivesItsFailureValue()
    {
        QFETCH(Reading, reading);
        QFETCH(QVariant, failure);
        QCOMPARE(reading(*m_system), failure);
    }

    // The same processor at every call, as the interface hands out a reference.
    void processorIsOne() { QCOMPARE(&m_system->processor(), &m_system->processor()); }

    // Installed, the stub is the system the program reads from.
    void installs()
    {
        auto stub = platform::makeStubSystem();
        System* const raw = stub.get();
        auto previous = platform::installSystem(std::move(stub));
        QCOMPARE(&platform::system(), raw);
        platform::installSystem(std::move(previous));
    }
};

QTEST_GUILESS_MAIN(StubSystemTest)
#include "tst_stub_system.moc"
