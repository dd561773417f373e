#include "route/RoutePoint.h"

#include "platform/ColorValue.h"
#include "platform/Twips.h"

#include <cmath>
#include <limits>

namespace {

// QPointF's own comparison is fuzzy; a position read back must be the same number.
bool same(const QPointF &a, const QPointF &b)
{
    return a.x() == b.x() && a.y() == b.y();
}

}

RoutePoint RoutePoint::at(const QPointF &twips, int width, const QColor &color)
{
    // Whole twips, halves away from zero.
    return atTwips(QPoint(int(std::llround(twips.x())), int(std::llround(twips.y()))), width, color);
}

RoutePoint RoutePoint::atTwips(const QPoint &twips, int width, const QColor &color)
{
    RoutePoint point;
    point.position = Twips::toPixels(QPointF(twips));
    point.width = width;
    point.color = ColorValue::toColor(ColorValue::fromColor(color));
    return point;
}

std::optional<QPoint> RoutePoint::wholeTwips() const
{
    const double x = std::round(position.x() * Twips::perPixel);
    const double y = std::round(position.y() * Twips::perPixel);
    const auto fits = [](double value) {
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    };
    if (!fits(x) || !fits(y))
        return std::nullopt;
    // Exactly the pixels those twips give, or the point would move once written in twips.
    const QPoint twips{int(x), int(y)};
    if (!same(Twips::toPixels(QPointF(twips)), position))
        return std::nullopt;
    return twips;
}

bool RoutePoint::operator==(const RoutePoint &other) const
{
    return same(position, other.position) && width == other.width && color == other.color && time == other.time
            && pieceStart == other.pieceStart && leg == other.leg;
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
