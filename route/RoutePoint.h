#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointF>

#include <optional>

// One point of the route: where it lies on the picture, and the width and colour of
// the segment that ends at it (point 0's are never drawn).
struct RoutePoint
{
    // In whole twips, as route files hold it.
    QPoint twips;
    int width = 1;
    // Opaque RGB.
    QColor color;
    // Milliseconds since 1970 UTC, for a point of a GPS track.
    std::optional<qint64> time;

    // A point at a position given in fractions of twips (a click, a track point), rounded
    // to the whole twips it is kept in.
    static RoutePoint at(const QPointF &twips, int width, const QColor &color);

    QPointF pixel() const;

    bool operator==(const RoutePoint &other) const;
    bool operator!=(const RoutePoint &other) const { return !(*this == other); }

    // Each point's time, when every point has one; empty otherwise.
    static QList<qint64> timesOf(const QList<RoutePoint> &points);
};
