#include "route/RouteLeg.h"

#include <cmath>

qint64 RouteLeg::pauseFrames(double fps) const
{
    return qint64(std::floor(pauseAfter * fps + 0.5));
}

QString RouteLeg::nameOf(Vehicle vehicle)
{
    return vehicle == Vehicle::Car ? QStringLiteral("car") : QStringLiteral("none");
}

std::optional<RouteLeg::Vehicle> RouteLeg::vehicleNamed(const QString &name)
{
    if (name == QLatin1String("none"))
        return Vehicle::None;
    if (name == QLatin1String("car"))
        return Vehicle::Car;
    return std::nullopt;
}
