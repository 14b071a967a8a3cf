// One sample of the operating system's figures shared by the readings computed from it: the
// reading that finds no sample for it takes one, and each reading of another kind that follows
// within a set time uses the same, so the readings of one readout read their files once.
#pragma once

#include "platform/system/reading_clock.h"

#include <chrono>
#include <optional>

namespace platform {

template <typename T> class SharedSample {
public:
    // Readings less than `shareFor` after the sample was taken share it; with 0 every reading
    // takes its own.
    SharedSample(std::chrono::milliseconds shareFor, ReadingClock now)
        : m_shareFor(shareFor), m_now(steadyClockUnless(std::move(now)))
    {
    }

    // The sample for a reading of the kind `reading` (one bit, a kind for each bit): the last
    // one while no reading of that kind has used it and it is recent, else one taken by `take`.
    // A second reading of one kind is a reading at a later moment, so it takes a new sample.
    template <typename Take> const T& forReading(unsigned reading, Take take)
    {
        if (m_shareFor.count() <= 0) {
            m_value = take();
            return m_value;
        }
        const auto now = m_now();
        if (!m_taken || (m_usedBy & reading) != 0 || now - *m_taken >= m_shareFor) {
            m_value = take();
            m_taken = now;
            m_usedBy = 0;
        }
        m_usedBy |= reading;
        return m_value;
    }

private:
    std::chrono::milliseconds m_shareFor;
    ReadingClock m_now;
    std::optional<std::chrono::steady_clock::time_point> m_taken;
    unsigned m_usedBy = 0; // the kinds of reading that have used the sample
    T m_value{};
};

} // namespace platform
