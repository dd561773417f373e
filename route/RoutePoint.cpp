#include "route/RoutePoint.h"

#include "platform/ColorValue.h"
#include "platform/Twips.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A track point placed absurdly far off the map still makes a point rather than an
// overflow: it lies off the picture either way.
int wholeTwips(double twips)
{
    constexpr double low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    return int(std::llround(std::clamp(twips, low, high)));
}

}

RoutePoint RoutePoint::at(const QPointF &twips, int width, const QColor &color)
{
    return RoutePoint{QPoint(wholeTwips(twips.x()), wholeTwips(twips.y())), width,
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
