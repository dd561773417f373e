#pragma once

#include "route/RoutePoint.h"

#include <QList>
#include <QUndoCommand>

// One change of the route's points, as the history keeps it: at index, the points
// removed and those put in their place. Every edit is one of these (a click adds one
// point at the end, "tout" removes them all, a move replaces one), so undo and redo
// give back exactly the points of the state they return to, times included.
class RouteEdit : public QUndoCommand
{
public:
    // The edit has been made on the points already: the history's first redo, which
    // comes when it is recorded, leaves them alone.
    RouteEdit(const QString &text, QList<RoutePoint> &points, int index, const QList<RoutePoint> &removed,
              const QList<RoutePoint> &inserted);

    // The common edits, made on points and described.
    static RouteEdit *added(QList<RoutePoint> &points);
    static RouteEdit *takenLast(QList<RoutePoint> &points, const RoutePoint &removed);
    static RouteEdit *cleared(QList<RoutePoint> &points, const QList<RoutePoint> &removed);
    static RouteEdit *moved(QList<RoutePoint> &points, int index, const RoutePoint &before);
    static RouteEdit *inserted(QList<RoutePoint> &points, int index);
    // A point that started a piece passes that on to the next point of its leg.
    static RouteEdit *deleted(QList<RoutePoint> &points, int index, const RoutePoint &removed);

    // Where the edit was made, and the points it took out and put in.
    int index() const { return m_index; }
    const QList<RoutePoint> &removed() const { return m_removed; }
    const QList<RoutePoint> &inserted() const { return m_inserted; }

    // Undo and redo also undo and redo the edit's child commands.
    void undo() override;
    void redo() override;

private:
    void splice(const QList<RoutePoint> &out, const QList<RoutePoint> &in);

    QList<RoutePoint> &m_points;
    const int m_index;
    const QList<RoutePoint> m_removed;
    const QList<RoutePoint> m_inserted;
    bool m_done = true;
};
