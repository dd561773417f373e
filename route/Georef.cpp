/*
 * Reads and writes a map's reference points as the route file's "georef" JSON object: a
 * "projection" name and a "points" array of objects with x, y, lat and lon numbers. fromJson
 * checks the shape first, then the projection name, then each point in order. It stops at the
 * first fault with a message that names the key. toJson writes the same layout back, leaving out
 * the texts as typed.
 */
#include "route/Georef.h"

#include <QJsonArray>
#include <QJsonObject>

const QString Georef::routeKey = QStringLiteral("georef");

namespace {

QString keyProblem(const QString &why)
{
    return QStringLiteral("la clé « %1 » : %2").arg(Georef::routeKey, why);
}

}

// The typed latitude and longitude texts are left out, so a point read back from a file, whose
// texts are empty, equals the one it was written from.
bool Georef::Point::operator==(const Point &other) const
{
    return pixel == other.pixel && latitude == other.latitude && longitude == other.longitude;
}

bool Georef::operator==(const Georef &other) const
{
    return projection == other.projection && points == other.points;
}

std::optional<Georef> Georef::fromJson(const QJsonValue &value, QString *problem)
{
    const QJsonObject object = value.toObject();
    const QJsonValue projection = object.value(QLatin1String("projection"));
    const auto kind = MapProjection::fromName(projection.toString());
    // The object and array checks come before the name check, so a missing "points" is reported as
    // a shape problem even when the projection name is wrong too.
    if (!value.isObject() || !object.value(QLatin1String("points")).isArray()) {
        *problem = keyProblem(QStringLiteral("il faut un objet avec « projection » et la liste « points »"));
        return std::nullopt;
    }
    if (!kind) {
        *problem = keyProblem(QStringLiteral("« projection » doit valoir \"mercator\" ou \"lonlat\""));
        return std::nullopt;
    }
    Georef georef;
    georef.projection = *kind;
    const QJsonArray points = object.value(QLatin1String("points")).toArray();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QJsonObject point = points.at(i).toObject();
        // Points are numbered from 1 for the user: the first in the array is "le point de calage
        // 1".
        const QString where = QStringLiteral("le point de calage %1").arg(i + 1);
        double numbers[4];
        const char *const names[] = {"x", "y", "lat", "lon"};
        for (int n = 0; n < 4; ++n) {
            const QJsonValue number = point.value(QLatin1String(names[n]));
            if (!number.isDouble()) {
                *problem = keyProblem(QStringLiteral("%1 n'a pas de nombre « %2 »")
                                              .arg(where, QLatin1String(names[n])));
                return std::nullopt;
            }
            numbers[n] = number.toDouble();
        }
        QString why;
        // The projected position is thrown away; the call only refuses a place off the globe or,
        // for Mercator, past 85.05°, and its reason follows the point's number in the message.
        if (!MapProjection::project(georef.projection, numbers[2], numbers[3], &why)) {
            *problem = keyProblem(QStringLiteral("%1 : %2").arg(where, why));
            return std::nullopt;
        }
        georef.points.append({QPointF(numbers[0], numbers[1]), numbers[2], numbers[3]});
    }
    return georef;
}

QJsonValue Georef::toJson() const
{
    QJsonArray list;
    for (const Point &point : points) {
        list.append(QJsonObject{{QStringLiteral("x"), point.pixel.x()},
                                {QStringLiteral("y"), point.pixel.y()},
                                {QStringLiteral("lat"), point.latitude},
                                {QStringLiteral("lon"), point.longitude}});
    }
    return QJsonObject{{QStringLiteral("projection"), MapProjection::name(projection)},
                       {QStringLiteral("points"), list}};
}
