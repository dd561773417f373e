#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QRectF>

// The way a line goes from one point to another: straight, or the circular arc whose
// middle stands arc x the distance from the middle of the straight line, on the side of
// (dy, -dx) (y grows downwards) for a positive arc. Places along it are fractions of its
// length, the same fraction always giving the same point.
class LinePath
{
public:
    LinePath(const QPointF &from, const QPointF &to, double arc = 0);

    bool straight() const { return m_steps == 0; }
    double length() const { return m_length; }
    // The point at fraction t (0 to 1) of the way; the very ends at 0 and 1.
    QPointF at(double t) const;
    // Which way the line goes at fraction t, in degrees with y down: 0 right, 90 down.
    double heading(double t) const;
    // The line from fraction t0 to t1 as a polyline close enough to the curve to be drawn
    // (within a twentieth of a pixel): its ends and the fixed steps between them, so that
    // two pieces of one line share their points.
    QPolygonF points(double t0, double t1) const;
    // The rectangle holding the whole line, its bulge included.
    QRectF bounds() const;

private:
    QPointF m_from;
    QPointF m_to;
    double m_length = 0;
    // For an arc: its centre and radius, the angle from the centre to its start and the
    // signed angle it turns (radians), and the polyline's number of steps.
    QPointF m_centre;
    double m_radius = 0;
    double m_start = 0;
    double m_turn = 0;
    int m_steps = 0;
};
