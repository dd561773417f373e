/*
 * Halves a row range between a thread of Qt's pool and the caller.
 */
#include "platform/BothCores.h"

#include <QThreadPool>

#include <future>

void BothCores::splitRows(int rows, const std::function<void(int top, int bottom)> &work)
{
    const int middle = rows / 2;
    std::promise<void> upperDone;
    QThreadPool::globalInstance()->start([&] {
        work(0, middle);
        upperDone.set_value();
    });
    work(middle, rows);
    // The pool task holds locals by reference, so returning before it ends would leave them
    // dangling.
    upperDone.get_future().wait();
}
