// Feeds arbitrary bytes to the route file reader, as if a user had opened them. A
// route that reads must also place its map and write itself back into a file that
// reads the same: anything else aborts, for the fuzzer to keep.

#include "route/GeoTransform.h"
#include "route/RouteFile.h"
#include "sequence/AnimationOptions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString folder = QStringLiteral("/trajets");
    QString problem;
    const auto route = RouteFile::fromJson(bytes, folder, &problem);
    if (!route)
        return 0;
    AnimationOptions::fromRouteKeys(route->others, &problem);
    if (const auto transform = GeoTransform::fit(route->georef, &problem)) {
        for (const Georef::Point &point : route->georef.points)
            transform->toPicture(point.latitude, point.longitude);
    }
    const auto again = RouteFile::fromJson(route->toJson(folder), folder, &problem);
    if (!again || again->points != route->points
        || again->georef != route->georef || again->others != route->others)
        std::abort();
    return 0;
}
