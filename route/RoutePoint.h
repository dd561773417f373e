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
    // In pixels of the picture, fractions allowed. A click lies on whole twips, as the
    // first route files held every point, and keeps exactly the pixels they gave.
    QPointF position;
    int width = 1;
    // Opaque RGB.
    QColor color;
    // Milliseconds since 1970 UTC, for a point of a GPS track.
    std::optional<qint64> time;
    // Starts a new piece: no line joins it to the point before, and the head jumps there.
    bool pieceStart = false;
    // The leg of the journey it belongs to, from 0; a point's is never below the one's
    // before it.
    int leg = 0;

    // A point at a position given in fractions of twips (a click, a track point), rounded
    // to whole twips.
    static RoutePoint at(const QPointF &twips, int width, const QColor &color);
    // A point at a position in whole twips, as the first route files hold it.
    static RoutePoint atTwips(const QPoint &twips, int width, const QColor &color);

    QPointF pixel() const { return position; }
    // The position in whole twips, when it lies on them.
    std::optional<QPoint> wholeTwips() const;
    // Whether a line joins it to the point before it: not when it starts a piece or a leg.
    bool joins(const RoutePoint &before) const { return !pieceStart && leg == before.leg; }

    bool operator==(const RoutePoint &other) const;
    bool operator!=(const RoutePoint &other) const { return !(*this == other); }

    // Each point's time, when every point has one; empty otherwise.
    static QList<qint64> timesOf(const QList<RoutePoint> &points);
};
