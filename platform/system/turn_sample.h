// The one cache of the system's readings: a sample of the system's figures that the readings of
// one turn of the event loop share. A readout's calls run in one turn, so they read the files
// once and agree; the loop waits for events before the next readout, which takes a new sample.
// A system's folder says what its sample holds.
#pragma once

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QPointer>

#include <optional>

namespace platform {

template <typename T> class TurnSample {
public:
    TurnSample() = default;
    TurnSample(const TurnSample&) = delete;
    TurnSample& operator=(const TurnSample&) = delete;

    // The sample of this turn of the thread's event loop, or a new one made by `take` when
    // none is held. The sample is dropped when the loop is about to wait for events. A thread
    // without an event loop never waits in one, so there each reading takes its own sample.
    // What a reading adds to the sample is kept for the readings that share it.
    template <typename Take> T& get(Take take)
    {
        if (m_value && m_shared)
            return *m_value;
        m_value = take();
        QAbstractEventDispatcher* const loop = QAbstractEventDispatcher::instance();
        m_shared = loop != nullptr;
        // One connection to each event loop the readings run in, made at its first reading;
        // it ends with the loop (or with the sample).
        if (loop && loop != m_loop) {
            QObject::disconnect(m_drop);
            m_drop = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, &m_context,
                                      [this] { m_value.reset(); });
            m_loop = loop;
        }
        return *m_value;
    }

private:
    std::optional<T> m_value;
    bool m_shared = false;
    // The event loop whose waiting drops the sample, and that connection.
    QPointer<QAbstractEventDispatcher> m_loop;
    QMetaObject::Connection m_drop;
    // Ends the connection with the sample.
    QObject m_context;
};

} // namespace platform
