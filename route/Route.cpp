/*
 * Builds the segments between consecutive points of a list the caller owns, and draws them on a
 * canvas the caller owns; both are held by reference. With legs given, each segment takes its
 * leg's line style, and a pattern's phase runs on from segment to segment through the leg, so
 * segments must be built in order from the first. addPoint draws only the new segment. eraseLast
 * and setPoint first check that the canvas holds exactly the route's lines; otherwise they clear
 * it and replay.
 */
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
    // Without the journey's legs there is nothing to list.
    if (!m_legs)
        return legs;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        // A leg is listed each time the leg number changes from the point before, so a leg that
        // comes back after another is listed again; an index past the legs gives a default leg.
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
    // Segment 1 is drawn in point 1's width, so the start snaps to that width's grid; a width
    // below 1 counts as 1.
    const int width = m_points.size() > 1 ? std::max(1, m_points.at(1).width) : 1;
    return LineStroke::snap(m_points.first().pixel(), width);
}

QList<RouteSegment> Route::segments() const
{
    QList<RouteSegment> segments;
    // Phase and joined must pass through every segment from the first, since each one's pattern
    // goes on from those before it.
    double phase = 0;
    bool joined = false;
    for (qsizetype i = 1; i < m_points.size(); ++i)
        segments.append(segment(i, phase, joined));
    return segments;
}

RouteSegment Route::segment(qsizetype i, double &phase, bool &joined) const
{
    RouteSegment segment = RouteSegment::between(m_points.at(i - 1), m_points.at(i));
    if (m_legs) {
        // Each leg's pattern starts over at its first segment.
        if (segment.legStart)
            phase = 0;
        segment.style = m_legs->value(m_points.at(i).leg).lineStyle();
        // A pattern starts where the lines drawn before it in its leg end, each measured
        // in widths of its own.
        if (segment.style.pattern != LineStyle::Pattern::Solid) {
            segment.style.phase = phase;
            segment.style.joined = joined && segment.drawn;
            if (segment.drawn)
                phase += segment.length() / segment.width;
        }
    }
    // Set even without legs, so the next segment knows whether a line ends where it starts.
    joined = segment.drawn;
    return segment;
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
    // A one-pixel square around the start, so a route of a single point still covers a pixel.
    QRectF area(origin() - QPointF(0.5, 0.5), QSizeF(1, 1));
    for (const RouteSegment &segment : segments()) {
        // The head reaches a piece's start without drawing.
        if (!segment.drawn) {
            area |= QRectF(segment.to, segment.to).adjusted(-0.5, -0.5, 0.5, 0.5);
            continue;
        }
        // Half the width plus the outline on each side: width 4 with outline 2 reaches 4 pixels
        // past the path's bounds.
        const double half = segment.width / 2.0 + segment.style.outline;
        area |= segment.path().bounds().adjusted(-half, -half, half, half);
    }
    return area;
}

void Route::addPoint(const RoutePoint &point)
{
    m_points.append(point);
    if (m_points.size() < 2)
        return;
    // Only a pattern needs the lines of the leg before it.
    if (m_legs && m_legs->value(point.leg).line != RouteLeg::Line::Solid) {
        // Every segment is built so that the new one's phase and joined come from the leg's
        // earlier lines; only the last is drawn.
        segments().constLast().drawOn(m_canvas);
        return;
    }
    // A solid line's look does not depend on the segments before it, so the last segment is built
    // on its own.
    double phase = 0;
    bool joined = false;
    segment(m_points.size() - 1, phase, joined).drawOn(m_canvas);
}

bool Route::replay(const PassHook &hook)
{
    // Taken now: the hook may change the points, not the number of passes.
    const QList<RouteSegment> all = segments();
    for (qsizetype i = 0; i < all.size(); ++i) {
        all.at(i).drawOn(m_canvas);
        // The hook runs after segment i is drawn, i counted from 1; false stops before the next
        // one.
        if (hook && !hook(int(i + 1)))
            return false;
    }
    return true;
}

void Route::eraseLast(const PassHook &hook)
{
    if (m_points.isEmpty())
        return;
    const QList<RouteSegment> before = segments();
    // Taking back one line is enough only when at least 3 points remain and the canvas held
    // exactly these segments; a segment that drew nothing has no line to take back.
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
    // Checked before the point changes, against the segments the canvas was drawn from.
    const bool held = canvasHolds(segments());
    m_points[index] = point;
    const std::vector<Canvas::Line> lines = linesOf(segments());
    const std::vector<Canvas::Line> &drawn = m_canvas.lines();
    // A change in the number of drawn lines leaves no line-by-line match, so the whole route is
    // replayed.
    if (!held || lines.size() != drawn.size()) {
        m_canvas.clear();
        replay();
        return;
    }
    // The lines whose ends or place in their pattern changed: those touching the point,
    // and the rest of its leg when the pattern runs on from them.
    size_t first = 0;
    while (first < lines.size() && sameLine(lines[first], drawn[first]))
        ++first;
    size_t last = lines.size();
    while (last > first && sameLine(lines[last - 1], drawn[last - 1]))
        --last;
    if (first < last)
        m_canvas.replaceLines(first, std::vector<Canvas::Line>(lines.begin() + qsizetype(first),
                                                               lines.begin() + qsizetype(last)));
}

std::vector<Canvas::Line> Route::linesOf(const QList<RouteSegment> &segments)
{
    std::vector<Canvas::Line> lines;
    for (const RouteSegment &segment : segments) {
        // Segments that draw nothing get no line, so the canvas's lines follow only the drawn
        // segments.
        if (segment.drawn)
            lines.push_back({segment.from, segment.to, segment.width, segment.color, QRect(), segment.style});
    }
    return lines;
}

bool Route::sameLine(const Canvas::Line &line, const Canvas::Line &other)
{
    // Everything but the rect is compared, as linesOf always leaves it empty.
    return line.from == other.from && line.to == other.to && line.width == other.width
            && line.color == other.color && line.style == other.style;
}

bool Route::canvasHolds(const QList<RouteSegment> &segments) const
{
    const std::vector<Canvas::Line> lines = linesOf(segments);
    const std::vector<Canvas::Line> &held = m_canvas.lines();
    return lines.size() == held.size() && std::equal(lines.cbegin(), lines.cend(), held.cbegin(), sameLine);
}

void Route::eraseAll()
{
    m_canvas.clear();
    m_points.clear();
}
