// Holding signals off the calling thread while the processor's flags are changed: a handler
// that ran between a flag change and its restoring would run with the changed flags (with the
// alignment-check bit set, its first unaligned access would fault).
#pragma once

#include <csignal>

#include <pthread.h>

namespace platform {

// Blocks every signal for the life of the object and restores the mask as found afterwards;
// a signal that arrives meanwhile is delivered then.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        m_held = pthread_sigmask(SIG_BLOCK, &all, &m_found) == 0;
    }
    ~SignalsHeld()
    {
        if (m_held)
            pthread_sigmask(SIG_SETMASK, &m_found, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_found{};
    bool m_held = false;
};

} // namespace platform
