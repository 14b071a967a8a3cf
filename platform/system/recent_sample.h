// The one cache of the system's readings: a sample of the system's figures, given again to every
// reading within a set time after it was taken, so that the calls of one readout, microseconds
// apart, read the files once and agree. A system's folder says what its sample holds.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// The time the reuse is measured on: the steady clock, or a clock a test moves.
using SampleClock = std::function<std::chrono::steady_clock::time_point()>;

template <typename T> class RecentSample {
public:
    // Readings less than `reuseFor` after the sample was taken get it again; with 0 each takes
    // its own. `now` tells the time; the steady clock when it is empty.
    RecentSample(std::chrono::milliseconds reuseFor, SampleClock now)
        : m_reuseFor(reuseFor), m_now(std::move(now))
    {
    }

    // The recent sample, or a new one made by `take` when there is none yet or it is too old.
    // What a reading adds to the sample is kept for the readings that share it.
    template <typename Take> T& get(Take take)
    {
        const auto now = m_now ? m_now() : std::chrono::steady_clock::now();
        if (!m_taken || now - *m_taken >= m_reuseFor) {
            m_value = take();
            m_taken = now;
        }
        return m_value;
    }

private:
    std::chrono::milliseconds m_reuseFor;
    SampleClock m_now;
    std::optional<std::chrono::steady_clock::time_point> m_taken;
    T m_value{};
};

} // namespace platform
