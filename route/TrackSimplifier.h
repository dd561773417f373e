#pragma once

#include <QList>
#include <QPointF>

// Ramer–Douglas–Peucker on position and time together: a point may go only if the
// position the kept points give at its time (interpolated in time between the kept
// points on either side) lies within the tolerance of it. A stop thus survives as two
// points at one place with different times, and the track stays within the tolerance
// both in space and in timing. Without times, on position alone. Written as a loop:
// a million points must not exhaust the stack.
class TrackSimplifier
{
public:
    // The indices of the points kept, in order, the first and the last always among
    // them. times: milliseconds, one per position, never decreasing; empty to
    // simplify on position alone.
    static QList<qsizetype> keep(const QList<QPointF> &positions, const QList<qint64> &times,
                                 double tolerance);
};
