#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>

class Canvas;
struct RoutePoint;

// One segment of the route as it is drawn: its ends in pixels, already on the pixel
// grid for its width, so that a piece of it lies exactly on the whole segment.
struct RouteSegment
{
    QPointF from;
    QPointF to;
    int width = 1;
    QColor color;
    // False when its end starts a new piece or leg: it is never drawn, and the head
    // jumps along it.
    bool drawn = true;
    // Whether its end is the first point of a new leg.
    bool legStart = false;

    // The segment from one point to the next, in the next one's width and colour.
    static RouteSegment between(const RoutePoint &from, const RoutePoint &to);

    double length() const;
    // The point at fraction t (0 to 1) of the way.
    QPointF at(double t) const;
    // Draws the whole segment on the canvas with its pen, when it is drawn at all;
    // returns the area touched.
    QRect drawOn(Canvas &canvas) const;
};
