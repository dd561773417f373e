#include "route/PlaneFit.h"

#include <complex>

namespace {

using Complex = std::complex<double>;

// Below this share of their spread, points count as lying on one line: the fit would
// only magnify rounding.
constexpr double flatness = 1e-9;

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

}

// Pictures count rows downwards, maps northwards: the similarity works on the mirrored
// plane, so that it never turns a map upside down. There it is p = a·u + b in complex
// numbers, a the scale and rotation.
std::optional<QTransform> PlaneFit::similarity(const QList<QPointF> &plane, const QList<QPointF> &pixels)
{
    const auto mirrored = [](const QPointF &point) { return Complex(point.x(), -point.y()); };
    const auto complex = [](const QPointF &point) { return Complex(point.x(), point.y()); };
    Complex uMean, pMean;
    for (qsizetype i = 0; i < plane.size(); ++i) {
        uMean += mirrored(plane[i]) / double(plane.size());
        pMean += complex(pixels[i]) / double(plane.size());
    }
    Complex cross;
    double spread = 0;
    for (qsizetype i = 0; i < plane.size(); ++i) {
        const Complex u = mirrored(plane[i]) - uMean;
        cross += std::conj(u) * (complex(pixels[i]) - pMean);
        spread += std::norm(u);
    }
    if (spread == 0 || cross == Complex())
        return std::nullopt;
    const Complex a = cross / spread;
    const Complex b = pMean - a * uMean;
    return QTransform(a.real(), a.imag(), a.imag(), -a.real(), b.real(), b.imag());
}

std::optional<QTransform> PlaneFit::affine(const QList<QPointF> &plane, const QList<QPointF> &pixels)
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

double PlaneFit::leverage(const QList<QPointF> &plane, const QPointF &at, bool oneScale)
{
    const Spread spread = spreadOf(plane);
    const QPointF d = at - spread.mean;
    const double n = double(plane.size());
    if (oneScale)
        return 1 / n + QPointF::dotProduct(d, d) / (spread.xx + spread.yy);
    const double det = spread.xx * spread.yy - spread.xy * spread.xy;
    return 1 / n + (spread.yy * d.x() * d.x() - 2 * spread.xy * d.x() * d.y() + spread.xx * d.y() * d.y()) / det;
}
