#pragma once

#include "route/RouteSegment.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <vector>

// Where a name whose side is "auto" stands: of the eight places around its point (the
// four sides and the four corners), the one clear of the vehicle at the point whose
// name covers the fewest pixels of the route's lines, as the frame draws them.
class LabelSide
{
public:
    // What a frame shows around the point as the name appears: picture positions mapped
    // to the frame's, the lines' widths and outlines scaled by zoom, and the area the
    // vehicle there covers (empty for none).
    struct View
    {
        QTransform toFrame;
        double zoom = 1;
        QSize frame;
        QRect vehicle;
    };

    // The eight ways from a point, each component -1, 0 or 1, nearest the way preferred
    // first; equally near, in the order above, right, below, left, above-right,
    // below-right, below-left, above-left.
    static std::vector<QPointF> ways(const QPointF &preferred);
    // The way for a name's picture of that size on point `point` (the picture's pixels)
    // among the lines of segments: the vehicle's area it covers least, then the line
    // pixels; the earliest of ways(preferred) among equals.
    static QPointF chosen(const QSize &picture, const QPointF &point, const QList<RouteSegment> &segments,
                          const View &view, const QPointF &preferred);
};
