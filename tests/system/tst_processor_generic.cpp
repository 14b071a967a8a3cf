// The processor probe where there is no x86 flags register: it says so and names the machine.
#include "platform/system/cpu/native_processor.h"

#include <QtTest>

class ProcessorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namedByMachine()
    {
        const auto cpu = platform::makeNativeProcessor();
        QVERIFY(!cpu->hasFlagsRegister());
        QVERIFY(!cpu->machineName().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ProcessorTest)
#include "tst_processor_generic.moc"
