#pragma once

#include "platform/Canvas.h"
#include "route/RouteLeg.h"
#include "route/RoutePoint.h"
#include "route/RouteSegment.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <functional>
#include <vector>


// The route's points, and their drawing on the canvas. Segment i runs from point i-1
// to point i in the width and colour of point i; point 0's are never used.
class Route
{
public:
    // Work done after each segment of a replay; returning false ends the replay.
    using PassHook = std::function<bool(int pass)>;

    // legs: the journey's, numbered as the points say; none for a route of one leg whose
    // animation gives its marker.
    Route(QList<RoutePoint> &points, Canvas &canvas, const QList<RouteLeg> *legs = nullptr);

    bool isEmpty() const;
    int count() const;

    // Point 0 on the pixel grid of the first segment's width, where an animation starts.
    QPointF origin() const;
    // Segment i (from 1) of the route at index i - 1.
    QList<RouteSegment> segments() const;
    // How many points lie outside a picture of that size.
    int pointsOutside(const QSize &picture) const;
    // The part of the picture the route covers, in pixels, its lines' widths included;
    // empty with no point.
    QRectF area() const;
    // Each point's time in milliseconds, when every point has one; empty otherwise.
    QList<qint64> times() const;
    // The legs that have points, in order; none without the journey's legs.
    QList<RouteLeg> legs() const;

    // Appends a point and, from the second one on, draws the segment ending there.
    void addPoint(const RoutePoint &point);

    // Draws every segment again; the caller clears the canvas first. The number of
    // passes is fixed when the replay starts. Returns false when the hook ended it.
    bool replay(const PassHook &hook = PassHook());

    // Takes the last point off and redraws the rest, the hook running after each
    // segment as in replay(). Below 3 points left the canvas stays cleared, even
    // when 2 points make a segment: the next click draws only its own segment.
    // When the canvas holds just the route's segments, only the last one is taken
    // back, with the same pixels and no replay.
    void eraseLast(const PassHook &hook);
    // Clears the drawings, then the points.
    void eraseAll();

    // Gives the point at index a new value. When the canvas holds just the route's
    // segments, only the lines that change (the two that touch the point, and the rest of
    // its leg when a pattern runs on from them) are drawn again, with the
    // pixels of a whole replay; otherwise the canvas is cleared and the route replayed.
    void setPoint(int index, const RoutePoint &point);

private:
    // Whether the canvas's lines are the segments, in order.
    bool canvasHolds(const QList<RouteSegment> &segments) const;
    // Segment i (from 1) in its leg's look, phase and joined carried over from segment
    // i - 1 and on to the next.
    RouteSegment segment(qsizetype i, double &phase, bool &joined) const;
    // The drawn segments as the canvas's lines.
    static std::vector<Canvas::Line> linesOf(const QList<RouteSegment> &segments);
    static bool sameLine(const Canvas::Line &line, const Canvas::Line &other);

    QList<RoutePoint> &m_points;
    Canvas &m_canvas;
    const QList<RouteLeg> *m_legs;
};
