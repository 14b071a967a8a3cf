// The end of one turn of the event loop, as a readout's turn ends: the loop runs what is waiting
// and is about to wait for more events.
#pragma once

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QObject>

namespace testing {

// Runs the thread's event loop until it is about to wait for events, the moment the readings'
// shared sample is dropped.
inline void finishTurn()
{
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace testing
