#pragma once

#include <QDeadlineTimer>
#include <QtGlobal>

// The clock that paces the test preview: the time of day, a steady clock and short
// naps. The program reads the system's; tests script it.
class Clock
{
public:
    virtual ~Clock() = default;

    // Time of day in whole seconds since midnight (0 to 86399).
    virtual int secondsOfDay() = 0;
    // A steady clock in milliseconds from an arbitrary start, for pacing animations.
    virtual qint64 milliseconds()
    {
        return QDeadlineTimer::current().deadline();
    }
    // A short sleep for waits that poll the clock without keeping a core busy.
    virtual void nap() = 0;
};
