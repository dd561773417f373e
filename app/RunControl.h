#pragma once

#include "route/RoutePoint.h"

#include <QList>
#include <QObject>

#include <functional>

// The state of the window's long commands (GO, Test, "dernier", a redraw): whether one
// runs, and whether the user asked it to stop or the program to quit. A long command
// pumps events, so clicks on the canvas may come while a point is being added: they
// wait here for the loop already adding, so a burst never recurses.
class RunControl : public QObject
{
    Q_OBJECT

public:
    bool isRunning() const { return m_running; }
    // A long command begins or ends; either forgets a stop asked before.
    void begin();
    void end();

    // For every long command: false once the program is to quit.
    bool goesOn() const { return !m_quitRequested; }
    // For GO and Test, which "Arrêter" and Escape end too, after the frame in hand.
    bool playGoesOn() const { return !m_stopRequested && goesOn(); }
    bool stopRequested() const { return m_stopRequested; }
    bool quitRequested() const { return m_quitRequested; }
    void requestStop();
    void requestQuit();

    // Queues the point of a click, made as it was when clicked; true when no loop is
    // adding points, so the caller must add it.
    bool queueClick(const RoutePoint &point);
    // Hands every click waiting to add, in order; true when there was any. A command
    // may come in the middle of a burst, between two points: it empties the queue
    // here, and the loop lower on the stack then finds it empty.
    bool addWaitingClicks(const std::function<void(const RoutePoint &)> &add);

signals:
    void runningChanged(bool running);

private:
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_quitRequested = false;
    QList<RoutePoint> m_waitingClicks;
    bool m_adding = false;
};
