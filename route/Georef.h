#pragma once

#include "route/MapProjection.h"

#include <QJsonValue>
#include <QList>
#include <QPointF>

#include <optional>

// A map's reference points: places whose position is known both on the picture (in
// pixels, fractions allowed) and on the globe (WGS 84 degrees), and the projection the
// map is drawn in. A route file keeps them under "georef".
struct Georef
{
    struct Point
    {
        QPointF pixel;
        double latitude = 0;
        double longitude = 0;
        // As the user typed them ("48°23'25\"N"), to show them back so while the program
        // runs; empty for points read from a file. Not part of the point's identity.
        QString latitudeText;
        QString longitudeText;

        bool operator==(const Point &other) const;
    };

    static const QString routeKey;

    MapProjection::Kind projection = MapProjection::Kind::Mercator;
    QList<Point> points;

    bool isEmpty() const { return points.isEmpty(); }

    // The route file's "georef" value; nothing when it does not read, and problem then
    // names the key and says why. A latitude Web Mercator cannot take is refused here.
    static std::optional<Georef> fromJson(const QJsonValue &value, QString *problem);
    QJsonValue toJson() const;

    bool operator==(const Georef &other) const;
    bool operator!=(const Georef &other) const { return !(*this == other); }
};
