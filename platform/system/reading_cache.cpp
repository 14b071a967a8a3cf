/*
 * Wraps a System so that free-memory and resources readings taken close together share one result.
 * Each of the two goes through its own RecentReading, which calls the wrapped system only when its
 * value is missing or too old. The other calls pass straight through and are never held back.
 */
#include "platform/system/reading_cache.h"

#include <optional>

namespace platform {

namespace {

// One reading and when it was taken.
template <typename T> class RecentReading {
public:
    template <typename Read>
    T get(std::chrono::steady_clock::time_point now, std::chrono::milliseconds reuseFor, Read read)
    {
        // Age counts from the last real read, not the last use, so frequent calls can't keep an
        // old value alive. With 100 ms, a call at 99 ms shares the value and one at 100 ms reads
        // anew; 0 reads every time.
        if (!m_taken || now - *m_taken >= reuseFor) {
            m_value = read();
            // Set only after the read, so a read that throws leaves the next call to try again.
            m_taken = now;
        }
        return m_value;
    }

private:
    std::optional<std::chrono::steady_clock::time_point> m_taken;
    // The initial value is never handed out, as an empty m_taken forces a read first.
    T m_value{};
};

class ReadingCache final : public System {
public:
    ReadingCache(std::unique_ptr<System> system, std::chrono::milliseconds reuseFor,
                 ReadingClock now)
        : m_system(std::move(system)), m_reuseFor(reuseFor),
          m_now(steadyClockUnless(std::move(now)))
    {
    }

    std::uint64_t freeSpace() override
    {
        return m_freeSpace.get(m_now(), m_reuseFor, [this] { return m_system->freeSpace(); });
    }
    unsigned freeSystemResources() override
    {
        return m_resources.get(m_now(), m_reuseFor,
                               [this] { return m_system->freeSystemResources(); });
    }

    std::uint32_t winFlags() override { return m_system->winFlags(); }
    QSize fullScreenClientArea() override { return m_system->fullScreenClientArea(); }
    QSize screenSize() override { return m_system->screenSize(); }
    int paletteSize() override { return m_system->paletteSize(); }
    QString windowsDirectory() override { return m_system->windowsDirectory(); }
    QString systemDirectory() override { return m_system->systemDirectory(); }
    Processor& processor() override { return m_system->processor(); }

private:
    std::unique_ptr<System> m_system;
    std::chrono::milliseconds m_reuseFor;
    ReadingClock m_now;
    RecentReading<std::uint64_t> m_freeSpace;
    RecentReading<unsigned> m_resources;
};

} // namespace

std::unique_ptr<System> reuseReadings(std::unique_ptr<System> system,
                                      std::chrono::milliseconds reuseFor, ReadingClock now)
{
    return std::make_unique<ReadingCache>(std::move(system), reuseFor, std::move(now));
}

} // namespace platform
