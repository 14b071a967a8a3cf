// Two users at once for the race tests: user A, who runs the program's file operations, and user
// B, who shares folders with A and swaps names beside them. Each side is a process of its own with
// its own user id; A repeats its operation a set number of times while B goes on until A is done,
// and both count the breaches they see.
#pragma once

#include <QByteArray>

#include <functional>

#include <sys/types.h>

namespace testing {

// The two users (ids and groups alike), neither of them root nor the test's own.
inline constexpr uid_t kUserA = 65531;
inline constexpr uid_t kUserB = 65532;

// One side of a race: the user it runs as, and one step of it, which returns the breaches it saw.
struct RaceSide {
    uid_t user = kUserA;
    std::function<int()> step;
};

struct RaceResult {
    // Empty when both sides ran to their end; else what went wrong.
    QByteArray failure;
    long long firstSteps = 0;
    long long secondSteps = 0;
    long long breaches = 0;
};

// Runs `first` for `rounds` steps and, beside it, `second` until `first` is done (at most
// 1000 times `rounds` steps), both in the current directory, which both users must be able to
// enter. Needs root, to take on the two users: `failure` says so otherwise.
RaceResult runRace(long long rounds, const RaceSide& first, const RaceSide& second);

// Whether the test may take on other users (it runs as root).
bool mayPlayUsers();

} // namespace testing
