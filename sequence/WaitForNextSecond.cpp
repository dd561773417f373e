#include "sequence/WaitForNextSecond.h"

#include "platform/Services.h"

void waitForNextSecond(Services &services)
{
    // Any change ends the wait, a step back included: at midnight the time of day
    // falls back to 0, and a clock set back (summer time ending) would otherwise
    // hold the wait for as long as it went back.
    const int start = services.secondsOfDay();
    while (services.secondsOfDay() == start)
        services.nap();
}
