// The real flags-register probe on this x86 machine: the bits it tests change, every probe
// leaves EFLAGS and the signal mask as it found them, and no signal handler sees a changed flag.
#include "eflags.h"
#include "platform/system/cpu/native_processor.h"

#include <QtTest>

#include <csignal>
#include <ctime>

#include <pthread.h>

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
    case Probe::ClearHighBits: cpu.flagsAfterClearingHighBits(); break;
    case Probe::ToggleAlignmentCheck: cpu.toggleEflags(kAlignmentCheck); break;
    case Probe::ToggleIdentification: cpu.toggleEflags(kIdentification); break;
    case Probe::Identify: cpu.identify(1); break;
    }
}

// The calling thread's blocked signals, as a list of numbers.
QList<int> blockedSignals()
{
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    QList<int> blocked;
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&mask, signal) == 1)
            blocked.append(signal);
    return blocked;
}

// What the timer's handler saw: how often it ran, and the system flags on its entry the last
// time they differed from the caller's.
volatile std::sig_atomic_t handled = 0;
volatile std::sig_atomic_t changedFlagsSeen = 0;
std::uint32_t callerFlags = 0;

void onTimer(int)
{
    if (systemFlags(probe_check::readEflags()) != systemFlags(callerFlags))
        changedFlagsSeen = 1;
    handled = handled + 1;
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

    // Each probe blocks signals only while it has the flags changed, and gives the caller's mask
    // back as found, whatever it was.
    void probeLeavesSignalMaskAsFound_data()
    {
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QList<int>>("blocked");
        const QList<int> none;
        const QList<int> some{SIGUSR1, SIGTERM, SIGRTMIN};
        for (const auto& [name, probe] :
             {std::pair{"FLAGS high bits", Probe::ClearHighBits},
              std::pair{"alignment check", Probe::ToggleAlignmentCheck},
              std::pair{"identification bit", Probe::ToggleIdentification},
              std::pair{"identification instruction", Probe::Identify}}) {
            QTest::addRow("%s, nothing blocked", name) << probe << none;
            QTest::addRow("%s, some blocked", name) << probe << some;
        }
    }
    void probeLeavesSignalMaskAsFound()
    {
        QFETCH(Probe, probe);
        QFETCH(QList<int>, blocked);
        sigset_t wanted;
        sigemptyset(&wanted);
        for (const int signal : blocked)
            sigaddset(&wanted, signal);
        sigset_t saved;
        QCOMPARE(pthread_sigmask(SIG_SETMASK, &wanted, &saved), 0);
        const std::uint32_t before = probe_check::readEflags();
        run(*m_cpu, probe);
        const std::uint32_t after = probe_check::readEflags();
        const QList<int> found = blockedSignals();
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        QCOMPARE(found, blocked);
        QCOMPARE(systemFlags(after), systemFlags(before));
    }

    // A timer signals every 20 microseconds while the probes run, so signals arrive
    // during them: each handler must find the flags as the caller had them. The probes run until
    // the handler has run a thousand times.
    void signalHandlersSeeTheFlagsAsFound()
    {
        struct sigaction action {};
        action.sa_handler = onTimer;
        sigemptyset(&action.sa_mask);
        struct sigaction previous {};
        QCOMPARE(sigaction(SIGALRM, &action, &previous), 0);
        sigevent event{};
        // Sent to the process, and so to this thread while it does not block the signal.
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGALRM;
        timer_t timer{};
        QCOMPARE(timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
        itimerspec every{};
        every.it_interval.tv_nsec = 20000;
        every.it_value.tv_nsec = 20000;
        handled = 0;
        changedFlagsSeen = 0;
        callerFlags = probe_check::readEflags();
        QCOMPARE(timer_settime(timer, 0, &every, nullptr), 0);
        while (handled < 1000) {
            m_cpu->toggleEflags(kAlignmentCheck);
            m_cpu->toggleEflags(kIdentification);
            m_cpu->flagsAfterClearingHighBits();
        }
        timer_delete(timer);
        sigaction(SIGALRM, &previous, nullptr);
        QCOMPARE(int(changedFlagsSeen), 0);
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
