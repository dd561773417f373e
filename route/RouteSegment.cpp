#include "route/RouteSegment.h"

#include "platform/Canvas.h"
#include "platform/LineStroke.h"
#include "platform/Twips.h"
#include "route/PointRecord.h"

#include <algorithm>
#include <cmath>

RouteSegment RouteSegment::between(const QString &fromRecord, const QString &toRecord)
{
    RouteSegment segment;
    const auto from = PointRecord::readPosition(fromRecord);
    const auto to = PointRecord::read(toRecord);
    if (!from || !to)
        return segment;
    segment.drawable = true;
    segment.width = std::max(1, to->width);
    segment.color = to->color;
    segment.from = LineStroke::snap(Twips::toPixels(*from), segment.width);
    segment.to = LineStroke::snap(Twips::toPixels(to->position), segment.width);
    return segment;
}

double RouteSegment::length() const
{
    return drawable ? std::hypot(to.x() - from.x(), to.y() - from.y()) : 0.0;
}

QPointF RouteSegment::at(double t) const
{
    return from + (to - from) * t;
}

QRect RouteSegment::drawOn(Canvas &canvas) const
{
    if (!drawable)
        return QRect();
    canvas.setPenWidth(width);
    canvas.setPenColor(color);
    return canvas.line(from, to);
}
