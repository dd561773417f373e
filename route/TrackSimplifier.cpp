/*
 * Picks which points of a track to keep by Ramer–Douglas–Peucker, splitting spans held on an
 * explicit list rather than by recursion. Each span is measured against the straight move between
 * its end points: by time when the points carry usable times, by space otherwise. Its farthest
 * point, when beyond the tolerance, is marked and splits the span. The marks are read out in index
 * order.
 */
#include "route/TrackSimplifier.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // Projection of p onto ab as a fraction clamped to the segment: a=(0,0), b=(10,0), p=(15,3)
    // gives 1.5, clamped to 1, so the distance is to b, about 5.83; a zero-length segment measures
    // to a.
    const double f = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF off = p - (a + f * ab);
    return std::hypot(off.x(), off.y());
}

}

QList<qsizetype> TrackSimplifier::keep(const QList<QPointF> &positions, const QList<qint64> &times,
                                       double tolerance)
{
    const qsizetype count = positions.size();
    if (count <= 2) {
        QList<qsizetype> all;
        for (qsizetype i = 0; i < count; ++i)
            all << i;
        return all;
    }
    // Times not given one per position are ignored as a whole.
    const bool timed = times.size() == count;
    QList<bool> kept(count, false);
    kept[0] = kept[count - 1] = true;
    QList<std::pair<qsizetype, qsizetype>> spans{{0, count - 1}};
    while (!spans.isEmpty()) {
        const auto [first, last] = spans.takeLast();
        const QPointF &a = positions[first];
        const QPointF &b = positions[last];
        // A span whose end time is not after its start time, as across a stop, falls back to the
        // distance in space.
        const qint64 duration = timed ? times[last] - times[first] : 0;
        double farthest = -1;
        qsizetype split = -1;
        for (qsizetype k = first + 1; k < last; ++k) {
            double distance;
            if (duration > 0) {
                // Where the straight move would be at point k's time: times 0, 30 and 100 put it
                // 0.3 of the way from a to b.
                const double f = double(times[k] - times[first]) / double(duration);
                const QPointF off = positions[k] - (a + f * (b - a));
                distance = std::hypot(off.x(), off.y());
            } else {
                distance = distanceToSegment(positions[k], a, b);
            }
            if (distance > farthest) {
                farthest = distance;
                split = k;
            }
        }
        if (farthest > tolerance) {
            kept[split] = true;
            // Both halves share the split point, which is already kept.
            spans.append({first, split});
            spans.append({split, last});
        }
    }
    QList<qsizetype> indices;
    for (qsizetype i = 0; i < count; ++i) {
        if (kept[i])
            indices << i;
    }
    return indices;
}
