#include "route/RoutePoint.h"

#include "platform/ColorValue.h"
#include "platform/Twips.h"

#include <cmath>

RoutePoint RoutePoint::at(const QPointF &twips, int width, const QColor &color)
{
    // Whole twips, halves away from zero.
    return RoutePoint{QPoint(int(std::llround(twips.x())), int(std::llround(twips.y()))), width,
                      ColorValue::toColor(ColorValue::fromColor(color)), std::nullopt};
}

QPointF RoutePoint::pixel() const
{
    return Twips::toPixels(QPointF(twips));
}

bool RoutePoint::operator==(const RoutePoint &other) const
{
    return twips == other.twips && width == other.width && color == other.color && time == other.time;
}

QList<qint64> RoutePoint::timesOf(const QList<RoutePoint> &points)
{
    QList<qint64> times;
    for (const RoutePoint &point : points) {
        if (!point.time)
            return {};
        times << *point.time;
    }
    return times;
}
