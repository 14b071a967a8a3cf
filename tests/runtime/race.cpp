/*
 * Runs two steps against each other in two forked processes under different users and adds up the
 * breaches that both report. runRace puts the counters in a shared mapping, forks each side with
 * startSide and collects the children with endOf. The sides wait for each other before their first
 * step, and the end of the first stops the second. The counters are read only after both waits.
 */
#include "runtime/race.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <new>

#include <grp.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing {

namespace {

// A child that still runs after this long has hung; the race fails then, whatever it counted.
constexpr unsigned kHangSeconds = 120;
constexpr long long kSecondSidePerRound = 1000;

// What both sides and the test share, in memory that the forked processes keep in common.
struct Shared {
    std::atomic<int> ready{0};
    std::atomic<bool> firstDone{false};
    std::atomic<long long> firstSteps{0};
    std::atomic<long long> secondSteps{0};
    std::atomic<long long> breaches{0};
};

// Groups go first and the user id last: once the process has given up root, it may no longer
// change its groups.
bool becomeUser(uid_t user)
{
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0
           && ::setresuid(user, user, user) == 0;
}

pid_t startSide(Shared& shared, const RaceSide& side, bool first, long long rounds)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::alarm(kHangSeconds);
    if (!becomeUser(side.user))
        ::_exit(3);
    // Both sides start together, so that every step of the first has the second beside it.
    ++shared.ready;
    // If the other side never gets this far, the count stays at 1 and the alarm ends this wait.
    while (shared.ready.load() < 2)
        ::sched_yield();
    if (first) {
        for (long long round = 0; round < rounds; ++round) {
            shared.breaches += side.step();
            ++shared.firstSteps;
        }
        shared.firstDone = true;
    } else {
        // With 50 rounds the second side stops after 50,000 steps even if the first is still
        // running.
        const long long most = rounds * kSecondSidePerRound;
        while (!shared.firstDone.load() && shared.secondSteps.load() < most) {
            shared.breaches += side.step();
            ++shared.secondSteps;
        }
    }
    ::_exit(0);
}

QByteArray endOf(pid_t child, const char* side)
{
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return QByteArray("the ") + side + " side did not start";
    if (WIFSIGNALED(status))
        return QByteArray("the ") + side + " side died of signal "
               + QByteArray::number(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0)
        return QByteArray("the ") + side + " side ended with "
               + QByteArray::number(WEXITSTATUS(status));
    return {};
}

} // namespace

bool mayPlayUsers()
{
    return ::geteuid() == 0;
}

RaceResult runRace(long long rounds, const RaceSide& first, const RaceSide& second)
{
    RaceResult result;
    if (!mayPlayUsers()) {
        result.failure = "taking on two other users needs root";
        return result;
    }
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        result.failure = "no shared memory";
        return result;
    }
    // Built before either fork, so that both children inherit the same mapping and the same
    // atomics.
    Shared* shared = new (memory) Shared;
    ::fflush(nullptr);
    const pid_t one = startSide(*shared, first, true, rounds);
    const pid_t two = startSide(*shared, second, false, rounds);
    // Both children are waited for before a result is chosen, so one failure does not leave the
    // other child unreaped; if both failed, the first side's text is kept.
    const QByteArray endOne = endOf(one, "first");
    const QByteArray endTwo = endOf(two, "second");
    result.failure = endOne.isEmpty() ? endTwo : endOne;
    result.firstSteps = shared->firstSteps;
    result.secondSteps = shared->secondSteps;
    result.breaches = shared->breaches;
    shared->~Shared();
    ::munmap(memory, sizeof(Shared));
    return result;
}

} // namespace testing
