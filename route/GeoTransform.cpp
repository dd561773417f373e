/*
 * Links globe coordinates and picture pixels. A point is first projected by MapProjection into a
 * plane, then a QTransform carries that plane into the picture. fit() derives the transform from
 * georeference points, and fromPlane() takes the opposite transform and inverts it. toPicture()
 * projects and maps, while toGlobe() inverts the stored transform on each call and then
 * unprojects. Both inversions go through inverse() here.
 */
#include "route/GeoTransform.h"

#include "route/PlaneFit.h"

#include <cmath>

namespace {

// Two points give the similarity through them, more the affine fit nearest to them.
std::optional<QTransform> through(const QList<QPointF> &plane, const QList<QPointF> &pixels)
{
    // fit() treats an empty result as points that fix no transform.
    return plane.size() == 2 ? PlaneFit::similarity(plane, pixels) : PlaneFit::affine(plane, pixels);
}

// Inverted here rather than by QTransform, which takes the determinant of a map in
// degrees with pixels of a few centimetres for zero.
std::optional<QTransform> inverse(const QTransform &affine)
{
    const double a = affine.m11(), b = affine.m21(), c = affine.dx();
    const double d = affine.m12(), e = affine.m22(), f = affine.dy();
    // Cofactor inversion of the 2×2 part. A determinant that is finite but so small that its
    // reciprocal overflows is refused as well, since the result's entries would be infinite.
    const double det = a * e - b * d;
    if (det == 0 || !std::isfinite(det) || !std::isfinite(1 / det))
        return std::nullopt;
    // QTransform takes m11, m12, m21, m22, dx, dy. For scale 2 with offset 10 (a = e = 2, b = d =
    // 0, c = f = 10), det is 4, m11 = 0.5 and dx = -20/4 = -5, so 10 maps back to 0.
    return QTransform(e / det, -d / det, -b / det, a / det, (b * f - e * c) / det, (d * c - a * f) / det);
}

}

GeoTransform::GeoTransform(MapProjection::Kind projection, const QTransform &planeToPicture)
    : m_projection(projection)
    , m_planeToPicture(planeToPicture)
{
}

std::optional<GeoTransform> GeoTransform::fit(const Georef &georef, QString *problem)
{
    // problem is written without a check on every failure path, so callers must pass a valid
    // pointer.
    if (georef.points.size() < 2) {
        *problem = QStringLiteral("il faut au moins deux points de calage pour caler la carte");
        return std::nullopt;
    }
    QList<QPointF> plane, pixels;
    for (const Georef::Point &point : georef.points) {
        // A point that cannot be projected stops the fit, with project() leaving the reason in
        // problem.
        const auto projected = MapProjection::project(georef.projection, point.latitude, point.longitude, problem);
        if (!projected)
            return std::nullopt;
        plane << *projected;
        pixels << point.pixel;
    }
    // Chooses the message: two points fail only by coinciding, three or more only by lying on one
    // line.
    const bool two = georef.points.size() == 2;
    const auto transform = through(plane, pixels);
    if (!transform) {
        *problem = two ? QStringLiteral("les deux points de calage sont au même endroit, sur la carte "
                                        "ou sur le globe : ils ne calent pas la carte")
                       : QStringLiteral("les points de calage sont tous alignés, sur la carte ou sur "
                                        "le globe : ils ne calent pas la carte ; ajoutez-en un hors "
                                        "de leur ligne");
        return std::nullopt;
    }
    return GeoTransform(georef.projection, *transform);
}

std::optional<GeoTransform> GeoTransform::fromPlane(MapProjection::Kind projection,
                                                    const QTransform &pictureToPlane)
{
    const auto planeToPicture = inverse(pictureToPlane);
    if (!planeToPicture)
        return std::nullopt;
    return GeoTransform(projection, *planeToPicture);
}

std::optional<QPointF> GeoTransform::toPicture(double latitude, double longitude, QString *problem) const
{
    const auto projected = MapProjection::project(m_projection, latitude, longitude, problem);
    if (!projected)
        return std::nullopt;
    return m_planeToPicture.map(*projected);
}

std::optional<QPointF> GeoTransform::toGlobe(const QPointF &pixel) const
{
    // A transform that cannot be inverted gives no globe point rather than a wrong one.
    const auto pictureToPlane = inverse(m_planeToPicture);
    if (!pictureToPlane)
        return std::nullopt;
    return MapProjection::unproject(m_projection, pictureToPlane->map(pixel));
}
