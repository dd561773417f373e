#include "route/GeoTransform.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

// Below this share of their spread, points count as lying on one line: the fit would
// only magnify rounding.
constexpr double flatness = 1e-9;
// A point's error stands out past this many times the others' median, and this many
// pixels, below which a click is as good as the eye.
constexpr double standOutFactor = 3;
constexpr double standOutPixels = 2;

struct Spread
{
    QPointF mean;
    double xx = 0, yy = 0, xy = 0;

    bool flat() const { return xx * yy - xy * xy <= flatness * (xx + yy) * (xx + yy); }
};

Spread spreadOf(const QList<QPointF> &points)
{
    Spread spread;
    for (const QPointF &point : points)
        spread.mean += point / double(points.size());
    for (const QPointF &point : points) {
        const QPointF d = point - spread.mean;
        spread.xx += d.x() * d.x();
        spread.yy += d.y() * d.y();
        spread.xy += d.x() * d.y();
    }
    return spread;
}

// Pictures count rows downwards, maps northwards: a similarity works on the mirrored
// plane, so that two points never turn a map upside down.
std::optional<QTransform> similarity(const QList<QPointF> &plane, const QList<QPointF> &pixels)
{
    const Complex u1(plane[0].x(), -plane[0].y()), u2(plane[1].x(), -plane[1].y());
    const Complex p1(pixels[0].x(), pixels[0].y()), p2(pixels[1].x(), pixels[1].y());
    if (u1 == u2 || p1 == p2)
        return std::nullopt;
    const Complex a = (p2 - p1) / (u2 - u1);
    const Complex b = p1 - a * u1;
    return QTransform(a.real(), a.imag(), a.imag(), -a.real(), b.real(), b.imag());
}

std::optional<QTransform> leastSquares(const QList<QPointF> &plane, const QList<QPointF> &pixels)
{
    const Spread from = spreadOf(plane);
    if (from.flat() || spreadOf(pixels).flat())
        return std::nullopt;
    const QPointF target = spreadOf(pixels).mean;
    // The normal equations of x' = a·X + b·Y + c (and likewise y'), on centred points.
    double xu = 0, yu = 0, xv = 0, yv = 0;
    for (qsizetype i = 0; i < plane.size(); ++i) {
        const QPointF d = plane[i] - from.mean;
        const QPointF e = pixels[i] - target;
        xu += d.x() * e.x();
        yu += d.y() * e.x();
        xv += d.x() * e.y();
        yv += d.y() * e.y();
    }
    const double det = from.xx * from.yy - from.xy * from.xy;
    const double a = (from.yy * xu - from.xy * yu) / det;
    const double b = (from.xx * yu - from.xy * xu) / det;
    const double d = (from.yy * xv - from.xy * yv) / det;
    const double e = (from.xx * yv - from.xy * xv) / det;
    return QTransform(a, d, b, e, target.x() - a * from.mean.x() - b * from.mean.y(),
                      target.y() - d * from.mean.x() - e * from.mean.y());
}

// Two points give the similarity through them, more the affine fit nearest to them.
std::optional<QTransform> through(const QList<QPointF> &plane, const QList<QPointF> &pixels)
{
    return plane.size() == 2 ? similarity(plane, pixels) : leastSquares(plane, pixels);
}

// Inverted here rather than by QTransform, which takes the determinant of a map in
// degrees with pixels of a few centimetres for zero.
std::optional<QTransform> inverse(const QTransform &affine)
{
    const double a = affine.m11(), b = affine.m21(), c = affine.dx();
    const double d = affine.m12(), e = affine.m22(), f = affine.dy();
    const double det = a * e - b * d;
    if (det == 0 || !std::isfinite(det) || !std::isfinite(1 / det))
        return std::nullopt;
    return QTransform(e / det, -d / det, -b / det, a / det, (b * f - e * c) / det, (d * c - a * f) / det);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}

GeoTransform::GeoTransform(MapProjection::Kind projection, const QTransform &planeToPicture)
    : m_projection(projection)
    , m_planeToPicture(planeToPicture)
{
}

std::optional<GeoTransform> GeoTransform::fit(const Georef &georef, QString *problem)
{
    if (georef.points.size() < 2) {
        *problem = QStringLiteral("il faut au moins deux points de calage pour caler la carte");
        return std::nullopt;
    }
    QList<QPointF> plane, pixels;
    for (const Georef::Point &point : georef.points) {
        const auto projected = MapProjection::project(georef.projection, point.latitude, point.longitude, problem);
        if (!projected)
            return std::nullopt;
        plane << *projected;
        pixels << point.pixel;
    }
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
    GeoTransform fitted(georef.projection, *transform);
    for (qsizetype i = 0; i < plane.size() && plane.size() >= pointsForCheck(georef.projection); ++i) {
        QList<QPointF> otherPlane = plane, otherPixels = pixels;
        otherPlane.removeAt(i);
        otherPixels.removeAt(i);
        const auto others = through(otherPlane, otherPixels);
        const QPointF off = others ? others->map(plane[i]) - pixels[i] : QPointF(qQNaN(), qQNaN());
        fitted.m_errors << std::hypot(off.x(), off.y());
    }
    return fitted;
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

int GeoTransform::pointsForCheck(MapProjection::Kind projection)
{
    return projection == MapProjection::Kind::Mercator ? 3 : 4;
}

std::optional<QPointF> GeoTransform::toGlobe(const QPointF &pixel) const
{
    const auto pictureToPlane = inverse(m_planeToPicture);
    if (!pictureToPlane)
        return std::nullopt;
    return MapProjection::unproject(m_projection, pictureToPlane->map(pixel));
}

double GeoTransform::meanError() const
{
    double sum = 0;
    qsizetype counted = 0;
    for (double error : m_errors) {
        if (!std::isnan(error)) {
            sum += error;
            ++counted;
        }
    }
    return counted == 0 ? 0.0 : sum / double(counted);
}

bool GeoTransform::standsOut(qsizetype at) const
{
    QList<double> others;
    for (qsizetype i = 0; i < m_errors.size(); ++i) {
        if (i != at && !std::isnan(m_errors[i]))
            others << m_errors[i];
    }
    const double error = m_errors.value(at, qQNaN());
    return !others.isEmpty() && error > standOutPixels && error > standOutFactor * median(others);
}
