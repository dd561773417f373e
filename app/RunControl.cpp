/*
 * Holds the run and stop flags, which begin and end reset, and a quit flag that nothing clears. It
 * also queues clicks, with m_adding set by the outermost addWaitingClicks so that nested calls
 * drain the same queue.
 */
#include "app/RunControl.h"

void RunControl::begin()
{
    m_running = true;
    m_stopRequested = false;
    emit runningChanged(true);
}

void RunControl::end()
{
    m_running = false;
    m_stopRequested = false;
    emit runningChanged(false);
}

void RunControl::requestStop()
{
    m_stopRequested = true;
}

void RunControl::requestQuit()
{
    m_quitRequested = true;
}

bool RunControl::queueClick(const RoutePoint &point)
{
    m_waitingClicks.append(point);
    return !m_adding;
}

bool RunControl::addWaitingClicks(const std::function<void(const RoutePoint &)> &add)
{
    // Only the call that set m_adding clears it; a nested call leaves it set for the loop below.
    const bool outermost = !m_adding;
    m_adding = true;
    bool added = false;
    while (!m_waitingClicks.isEmpty()) {
        add(m_waitingClicks.takeFirst());
        added = true;
    }
    if (outermost)
        m_adding = false;
    return added;
}
