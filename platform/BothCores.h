#pragma once

#include <functional>

// Work on a big picture shared between two cores by rows.
namespace BothCores {

// Runs work(top, bottom) for the rows from 0 to rows (excluded) in two halves at once:
// the upper on a thread of Qt's pool, kept from call to call rather than made each
// time, the lower on the caller's; returns once both are done. Each half must write
// only its own rows.
void splitRows(int rows, const std::function<void(int top, int bottom)> &work);

}
