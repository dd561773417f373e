#include "sequence/WaitForNextSecond.h"

#include "platform/Clock.h"

void waitForNextSecond(Clock &clock)
{
    // Any change ends the wait, a step back included: at midnight the time of day
    // falls back to 0, and a clock set back (summer time ending) would otherwise
    // hold the wait for as long as it went back.
    const int start = clock.secondsOfDay();
    while (clock.secondsOfDay() == start)
        clock.nap();
}
