#pragma once

#include "platform/LinePath.h"
#include "platform/LineStyle.h"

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
    // Its leg's look, and its place in the leg's pattern.
    LineStyle style;

    // The segment from one point to the next, in the next one's width and colour.
    static RouteSegment between(const RoutePoint &from, const RoutePoint &to);

    // The way it goes, straight or on its arc.
    LinePath path() const;
    // Along its way: on its arc, the arc's length.
    double length() const;
    // The point at fraction t (0 to 1) of the way.
    QPointF at(double t) const;
    // Draws the whole segment on the canvas with its pen, when it is drawn at all;
    // returns the area touched.
    QRect drawOn(Canvas &canvas) const;
};
