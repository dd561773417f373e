/*
 * Builds the segment between two consecutive points, with ends snapped to the pixel grid for the
 * end point's width, and draws it; path, length and at rebuild the LinePath from the ends and
 * style.arc on each call.
 */
#include "route/RouteSegment.h"

#include "platform/Canvas.h"
#include "platform/LineStroke.h"
#include "route/RoutePoint.h"

#include <algorithm>

RouteSegment RouteSegment::between(const RoutePoint &from, const RoutePoint &to)
{
    RouteSegment segment;
    // A width below 1 is snapped and drawn as 1.
    segment.width = std::max(1, to.width);
    segment.color = to.color;
    segment.from = LineStroke::snap(from.pixel(), segment.width);
    segment.to = LineStroke::snap(to.pixel(), segment.width);
    segment.drawn = to.joins(from);
    segment.legStart = to.leg != from.leg;
    return segment;
}

LinePath RouteSegment::path() const
{
    return LinePath(from, to, style.arc);
}

double RouteSegment::length() const
{
    return path().length();
}

QPointF RouteSegment::at(double t) const
{
    return path().at(t);
}

QRect RouteSegment::drawOn(Canvas &canvas) const
{
    if (!drawn)
        return QRect();
    canvas.setPenWidth(width);
    canvas.setPenColor(color);
    canvas.setLineStyle(style);
    return canvas.line(from, to);
}
