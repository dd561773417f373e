/*
 * Converts between degrees on the globe and the map's plane for two kinds. Plain longitude and
 * latitude only swap into x east, y north; Web Mercator turns them into metres on a sphere of
 * earthRadius. project refuses places off the globe or beyond the Mercator limit, with a reason;
 * unproject refuses results off the globe.
 */
#include "route/MapProjection.h"

#include <QLocale>

#include <cmath>

namespace {

// The sphere Web Mercator is drawn on, in metres (EPSG:3857), so that a world file
// written in its metres reads as is.
constexpr double earthRadius = 6378137.0;
constexpr double pi = 3.14159265358979323846;

double radians(double degrees)
{
    return degrees * pi / 180.0;
}

double degrees(double radians)
{
    return radians * 180.0 / pi;
}

}

QString MapProjection::name(Kind kind)
{
    // Any kind other than Mercator is named "lonlat".
    return kind == Kind::Mercator ? QStringLiteral("mercator") : QStringLiteral("lonlat");
}

std::optional<MapProjection::Kind> MapProjection::fromName(const QString &name)
{
    for (Kind kind : {Kind::Mercator, Kind::LonLat}) {
        if (name == MapProjection::name(kind))
            return kind;
    }
    return std::nullopt;
}

bool MapProjection::onGlobe(double latitude, double longitude)
{
    // Both ends of each range count as on the globe: latitude 90 and longitude -180 pass.
    return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90.0
            && std::fabs(longitude) <= 180.0;
}

std::optional<QPointF> MapProjection::project(Kind kind, double latitude, double longitude,
                                              QString *problem)
{
    if (!onGlobe(latitude, longitude)) {
        if (problem)
            *problem = QStringLiteral("la latitude doit être entre -90 et 90 et la longitude entre "
                                      "-180 et 180");
        return std::nullopt;
    }
    if (kind == Kind::LonLat)
        return QPointF(longitude, latitude);
    if (std::fabs(latitude) > maxMercatorLatitude) {
        if (problem)
            *problem = QStringLiteral("la latitude %1 est au-delà de ±85,05°, où s'arrête la "
                                      "projection Mercator du Web")
                               .arg(QLocale(QLocale::French).toString(latitude, 'g', 10));
        return std::nullopt;
    }
    // For latitude 45 and longitude 0: tan(67.5°) ≈ 2.4142, its logarithm ≈ 0.8814, so y ≈ 5 621
    // 521 m and x = 0.
    return QPointF(earthRadius * radians(longitude),
                   earthRadius * std::log(std::tan(pi / 4.0 + radians(latitude) / 2.0)));
}

std::optional<QPointF> MapProjection::unproject(Kind kind, const QPointF &plane)
{
    // The inverse of project: y = 0 gives latitude 0, and an x beyond earthRadius·π gives a
    // longitude past 180, which onGlobe refuses.
    const QPointF place = kind == Kind::LonLat
            ? QPointF(plane.y(), plane.x())
            : QPointF(degrees(2.0 * std::atan(std::exp(plane.y() / earthRadius)) - pi / 2.0),
                      degrees(plane.x() / earthRadius));
    if (!onGlobe(place.x(), place.y()))
        return std::nullopt;
    return place;
}
