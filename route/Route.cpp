#include "route/Route.h"

#include "platform/Canvas.h"
#include "platform/LineStroke.h"
#include "platform/ListStore.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "route/PointRecord.h"

#include <algorithm>

Route::Route(ListStore &list, Canvas &canvas, Services &services, const QList<qint64> *times)
    : m_list(list)
    , m_canvas(canvas)
    , m_services(services)
    , m_times(times)
{
}

QList<qint64> Route::times() const
{
    return m_times && m_times->size() == m_list.count() ? *m_times : QList<qint64>();
}

bool Route::isEmpty() const
{
    return m_list.item(0).trimmed().isEmpty();
}

int Route::count() const
{
    return m_list.count();
}

QPointF Route::origin() const
{
    const auto start = PointRecord::readPosition(m_list.item(0));
    const auto next = PointRecord::read(m_list.item(1));
    return LineStroke::snap(Twips::toPixels(start.value_or(QPointF())), next ? std::max(1, next->width) : 1);
}

QList<RouteSegment> Route::segments() const
{
    QList<RouteSegment> segments;
    for (int i = 1; i < m_list.count(); ++i)
        segments.append(RouteSegment::between(m_list.item(i - 1), m_list.item(i)));
    return segments;
}

int Route::pointsOutside(const QSize &picture) const
{
    int outside = 0;
    for (int i = 0; i < m_list.count(); ++i) {
        const auto twips = PointRecord::readPosition(m_list.item(i));
        if (!twips)
            continue;
        // A point at the picture's width or height lies on none of its pixels.
        const QPointF pixel = Twips::toPixels(*twips);
        if (pixel.x() < 0 || pixel.y() < 0 || pixel.x() >= picture.width() || pixel.y() >= picture.height())
            ++outside;
    }
    return outside;
}

QRectF Route::area() const
{
    if (isEmpty())
        return QRectF();
    QRectF area(origin() - QPointF(0.5, 0.5), QSizeF(1, 1));
    for (const RouteSegment &segment : segments()) {
        if (!segment.drawable)
            continue;
        const double half = segment.width / 2.0;
        area |= QRectF(segment.from, segment.to).normalized().adjusted(-half, -half, half, half);
    }
    return area;
}

void Route::addPoint(const QPointF &twips, const QString &width, qint64 colorValue)
{
    m_list.append(PointRecord::format(twips, width, colorValue));
    const int count = m_list.count();
    if (count < 2)
        return;
    RouteSegment::between(m_list.item(count - 2), m_list.item(count - 1)).drawOn(m_canvas);
    m_services.pumpEvents();
}

bool Route::replay(const PassHook &hook)
{
    const int passes = m_list.count();
    QString start = m_list.item(0);
    for (int i = 1; i < passes; ++i) {
        const QString point = m_list.item(i);
        RouteSegment::between(start, point).drawOn(m_canvas);
        m_services.pumpEvents();
        if (hook && !hook(i))
            return false;
        start = point;
    }
    return true;
}

void Route::eraseLast(const PassHook &hook)
{
    const int count = m_list.count();
    if (count == 0)
        return;
    const QList<RouteSegment> drawn = segments();
    if (count - 1 >= 3 && drawn.last().drawable && canvasHolds(drawn)) {
        m_list.removeAt(count - 1);
        m_canvas.takeBackLastLine();
        return;
    }
    m_canvas.clear();
    m_list.removeAt(count - 1);
    if (m_list.count() < 3)
        return;
    replay(hook);
}

void Route::setRecord(int index, const QString &record)
{
    if (index < 0 || index >= m_list.count())
        return;
    const QList<RouteSegment> before = segments();
    m_list.removeAt(index);
    m_list.insert(index, record);
    const QList<RouteSegment> after = segments();
    const auto allDrawable = [](const QList<RouteSegment> &list) {
        return std::all_of(list.begin(), list.end(), [](const RouteSegment &s) { return s.drawable; });
    };
    if (!allDrawable(before) || !allDrawable(after) || !canvasHolds(before)) {
        m_canvas.clear();
        replay();
        return;
    }
    // Segment i ends at point i and is the canvas's line i - 1.
    const int first = std::max(1, index);
    const int last = std::min(index + 1, int(after.size()));
    std::vector<Canvas::Line> lines;
    for (int i = first; i <= last; ++i) {
        const RouteSegment &segment = after.at(i - 1);
        lines.push_back({segment.from, segment.to, segment.width, segment.color, QRect()});
    }
    m_canvas.replaceLines(size_t(first - 1), lines);
}

bool Route::canvasHolds(const QList<RouteSegment> &segments) const
{
    const std::vector<Canvas::Line> &lines = m_canvas.lines();
    size_t next = 0;
    for (const RouteSegment &segment : segments) {
        if (!segment.drawable)
            continue;
        if (next == lines.size())
            return false;
        const Canvas::Line &line = lines[next++];
        if (line.from != segment.from || line.to != segment.to
            || line.width != std::max(1, segment.width) || line.color != segment.color)
            return false;
    }
    return next == lines.size();
}

void Route::eraseAll()
{
    m_canvas.clear();
    m_list.clear();
}
