#include "route/Route.h"

#include "platform/Canvas.h"
#include "platform/LineStroke.h"

#include <algorithm>
#include <iterator>

Route::Route(QList<RoutePoint> &points, Canvas &canvas, const QList<RouteLeg> *legs)
    : m_points(points)
    , m_canvas(canvas)
    , m_legs(legs)
{
}

QList<RouteLeg> Route::legs() const
{
    QList<RouteLeg> legs;
    if (!m_legs)
        return legs;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        if (i == 0 || m_points.at(i).leg != m_points.at(i - 1).leg)
            legs << m_legs->value(m_points.at(i).leg);
    }
    return legs;
}

QList<qint64> Route::times() const
{
    return RoutePoint::timesOf(m_points);
}

bool Route::isEmpty() const
{
    return m_points.isEmpty();
}

int Route::count() const
{
    return int(m_points.size());
}

QPointF Route::origin() const
{
    if (m_points.isEmpty())
        return LineStroke::snap(QPointF(), 1);
    const int width = m_points.size() > 1 ? std::max(1, m_points.at(1).width) : 1;
    return LineStroke::snap(m_points.first().pixel(), width);
}

QList<RouteSegment> Route::segments() const
{
    QList<RouteSegment> segments;
    for (qsizetype i = 1; i < m_points.size(); ++i)
        segments.append(RouteSegment::between(m_points.at(i - 1), m_points.at(i)));
    return segments;
}

int Route::pointsOutside(const QSize &picture) const
{
    // A point at the picture's width or height lies on none of its pixels.
    return int(std::count_if(m_points.cbegin(), m_points.cend(), [&picture](const RoutePoint &point) {
        const QPointF pixel = point.pixel();
        return pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= picture.width() || pixel.y() >= picture.height();
    }));
}

QRectF Route::area() const
{
    if (isEmpty())
        return QRectF();
    QRectF area(origin() - QPointF(0.5, 0.5), QSizeF(1, 1));
    for (const RouteSegment &segment : segments()) {
        // The head reaches a piece's start without drawing.
        const double half = segment.drawn ? segment.width / 2.0 : 0.5;
        const QPointF from = segment.drawn ? segment.from : segment.to;
        area |= QRectF(from, segment.to).normalized().adjusted(-half, -half, half, half);
    }
    return area;
}

void Route::addPoint(const RoutePoint &point)
{
    m_points.append(point);
    if (m_points.size() < 2)
        return;
    RouteSegment::between(m_points.at(m_points.size() - 2), m_points.last()).drawOn(m_canvas);
}

bool Route::replay(const PassHook &hook)
{
    // Taken now: the hook may change the points, not the number of passes.
    const QList<RoutePoint> points = m_points;
    for (qsizetype i = 1; i < points.size(); ++i) {
        RouteSegment::between(points.at(i - 1), points.at(i)).drawOn(m_canvas);
        if (hook && !hook(int(i)))
            return false;
    }
    return true;
}

void Route::eraseLast(const PassHook &hook)
{
    if (m_points.isEmpty())
        return;
    const QList<RouteSegment> before = segments();
    if (m_points.size() - 1 >= 3 && canvasHolds(before)) {
        m_points.removeLast();
        if (before.constLast().drawn)
            m_canvas.takeBackLastLine();
        return;
    }
    m_canvas.clear();
    m_points.removeLast();
    if (m_points.size() < 3)
        return;
    replay(hook);
}

void Route::setPoint(int index, const RoutePoint &point)
{
    if (index < 0 || index >= m_points.size())
        return;
    const bool held = canvasHolds(segments());
    m_points[index] = point;
    if (!held) {
        m_canvas.clear();
        replay();
        return;
    }
    // Segment i ends at point i; the canvas's lines are the drawn segments, in order.
    const QList<RouteSegment> after = segments();
    const int first = std::max(1, index);
    const int last = std::min(index + 1, int(after.size()));
    const auto drawnBefore = std::count_if(after.cbegin(), after.cbegin() + (first - 1),
                                           [](const RouteSegment &segment) { return segment.drawn; });
    std::vector<Canvas::Line> lines;
    for (int i = first; i <= last; ++i) {
        const RouteSegment &segment = after.at(i - 1);
        if (segment.drawn)
            lines.push_back({segment.from, segment.to, segment.width, segment.color, QRect()});
    }
    m_canvas.replaceLines(size_t(drawnBefore), lines);
}

bool Route::canvasHolds(const QList<RouteSegment> &segments) const
{
    const std::vector<Canvas::Line> &lines = m_canvas.lines();
    QList<RouteSegment> drawn;
    std::copy_if(segments.cbegin(), segments.cend(), std::back_inserter(drawn),
                 [](const RouteSegment &segment) { return segment.drawn; });
    if (lines.size() != size_t(drawn.size()))
        return false;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        const RouteSegment &segment = drawn.at(i);
        const Canvas::Line &line = lines[size_t(i)];
        if (line.from != segment.from || line.to != segment.to || line.width != segment.width
            || line.color != segment.color)
            return false;
    }
    return true;
}

void Route::eraseAll()
{
    m_canvas.clear();
    m_points.clear();
}
