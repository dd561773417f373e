#pragma once

#include <QPointF>
#include <QString>

#include <optional>

// How a map lays the globe flat. Positions come as WGS 84 latitude and longitude in
// degrees; the plane is the map's own: metres east and north for Web Mercator (the
// projection of web maps and of their screenshots), degrees for plain longitude /
// latitude (many scanned and exported maps).
class MapProjection
{
public:
    enum class Kind { Mercator, LonLat };

    // Web Mercator's square world ends here; beyond, the projection runs to infinity.
    static constexpr double maxMercatorLatitude = 85.05;

    // "mercator" or "lonlat", as route files name them.
    static QString name(Kind kind);
    static std::optional<Kind> fromName(const QString &name);

    // x east, y north; nothing for a latitude or longitude out of range for kind, and
    // problem then says why in words for the user.
    static std::optional<QPointF> project(Kind kind, double latitude, double longitude,
                                          QString *problem = nullptr);
    // The latitude (x) and longitude (y) in degrees of a point of the plane; nothing
    // off the globe.
    static std::optional<QPointF> unproject(Kind kind, const QPointF &plane);
    // Whether a latitude and a longitude in degrees are on the globe at all.
    static bool onGlobe(double latitude, double longitude);
};
