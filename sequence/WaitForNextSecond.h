#pragma once

class Clock;

// Returns at the next tick of the clock's seconds, so within a second, napping
// between readings rather than keeping a core busy. It handles no window events.
void waitForNextSecond(Clock &clock);
