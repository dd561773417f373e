// Feeds arbitrary bytes to the route file reader, as if a user had opened them. A
// route that reads must also place its map and write itself back into a file that
// reads the same, its animation options too, and plan frames that stay on the route,
// each named place shown in one of them:
// anything else aborts, for the fuzzer to keep.

#include "platform/Canvas.h"
#include "route/GeoTransform.h"
#include "route/Route.h"
#include "route/RouteFile.h"
#include "sequence/AnimationOptions.h"
#include "sequence/FramePlan.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The first, middle and last frames of the route's plan must be frames of the route,
// and its count the one worked out without it.
void checkPlan(const RouteFile &route, const AnimationOptions &options)
{
    if (route.points.isEmpty())
        return;
    QList<RoutePoint> points = route.points;
    Canvas canvas{QImage()};
    const Route journey(points, canvas, &route.legs);
    const QList<RouteSegment> segments = journey.segments();
    const FramePlan plan(journey.origin(), segments, options, route.frames, journey.times(), journey.legs());
    const qint64 count = plan.count();
    // The length shown after a click counts the same without a plan.
    if (count < 0 || FramePlan::countOf(points, journey.legs(), options, route.frames) != count)
        std::abort();
    // A plan of no frame has none to look at.
    if (count == 0)
        return;
    // A named place shows from the frame where the head reaches its point, within the plan.
    for (const RouteLabel &label : route.labels) {
        const std::optional<int> point = label.indexIn(points);
        const qint64 arrival = point ? plan.arrivalFrame(*point) : -1;
        if (arrival < 0 || arrival >= count || plan.frame(arrival).wholeSegments < *point)
            std::abort();
    }
    for (const qint64 index : {qint64(0), count / 2, count - 1}) {
        const PlannedFrame frame = plan.frame(index);
        if (frame.wholeSegments < 0 || frame.wholeSegments > segments.size() || !(frame.partial >= 0)
            || !(frame.partial < 1) || !std::isfinite(frame.head.x()) || !std::isfinite(frame.head.y()))
            std::abort();
    }
}

// The keys besides the route's own, the marker aside: in the first version it says
// what the legs' vehicle says, which a route of one plain leg is written with.
QJsonObject othersThanMarker(QJsonObject others)
{
    const QJsonValue animation = others.value(QStringLiteral("animation"));
    if (animation.isObject()) {
        QJsonObject options = animation.toObject();
        options.remove(QStringLiteral("marker"));
        // A vehicle given by no animation at all makes one for its marker.
        if (options.isEmpty())
            others.remove(QStringLiteral("animation"));
        else
            others.insert(QStringLiteral("animation"), options);
    }
    return others;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString folder = QStringLiteral("/trajets");
    QString problem;
    const auto route = RouteFile::fromJson(bytes, folder, &problem);
    if (!route)
        return 0;
    if (const auto options = AnimationOptions::fromRouteKeys(route->others, &problem)) {
        QJsonObject stored = route->others;
        options->storeInRouteKeys(stored);
        const auto back = AnimationOptions::fromRouteKeys(stored, &problem);
        if (!back || *back != *options)
            std::abort();
        checkPlan(*route, *options);
    }
    if (const auto transform = GeoTransform::fit(route->georef, &problem)) {
        for (const Georef::Point &point : route->georef.points)
            transform->toPicture(point.latitude, point.longitude);
    }
    const auto again = RouteFile::fromJson(route->toJson(folder), folder, &problem);
    if (!again || again->points != route->points || again->legs != route->legs || again->labels != route->labels
        || again->georef != route->georef || othersThanMarker(again->others) != othersThanMarker(route->others))
        std::abort();
    return 0;
}
