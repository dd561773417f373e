#include "route/ReferenceCheck.h"

#include "route/PlaneFit.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The most choices of points to leave out tried for each count of them: every one
// among a few dozen points, and still at once as the user types.
constexpr qint64 searchLimit = 5000;

qint64 choices(qsizetype n, qsizetype k)
{
    qint64 count = 1;
    for (qsizetype i = 0; i < k && count <= searchLimit; ++i)
        count = count * (n - i) / (i + 1);
    return count;
}

// The choice of as many indices below n after chosen, in lexical order; false after
// the last.
bool nextChoice(QList<qsizetype> &chosen, qsizetype n)
{
    const qsizetype k = chosen.size();
    for (qsizetype i = k - 1; i >= 0; --i) {
        if (chosen[i] < n - k + i) {
            ++chosen[i];
            for (qsizetype j = i + 1; j < k; ++j)
                chosen[j] = chosen[j - 1] + 1;
            return true;
        }
    }
    return false;
}

}

ReferenceCheck::ReferenceCheck(const Georef &georef)
{
    const qsizetype n = georef.points.size();
    const int fixing = pointsToCheck(georef.projection);
    if (n < fixing)
        return;
    QList<QPointF> plane, pixels;
    for (const Georef::Point &point : georef.points) {
        plane << MapProjection::project(georef.projection, point.latitude, point.longitude).value_or(QPointF());
        pixels << point.pixel;
    }
    const bool oneScale = georef.projection == MapProjection::Kind::Mercator;
    // Every point's distance to the fit of those not left out, and whether those left
    // out lie off it by more than it may place them wrong.
    struct Without
    {
        QList<double> errors;
        bool othersAgree = false;
        bool leftOff = true;
    };
    const auto without = [&](const QList<qsizetype> &leftOut) -> std::optional<Without> {
        QList<QPointF> keptPlane, keptPixels;
        for (qsizetype i = 0; i < n; ++i) {
            if (!leftOut.contains(i)) {
                keptPlane << plane[i];
                keptPixels << pixels[i];
            }
        }
        const auto fit = oneScale ? PlaneFit::similarity(keptPlane, keptPixels) : PlaneFit::affine(keptPlane, keptPixels);
        if (!fit)
            return std::nullopt;
        Without result;
        double worst = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const double error = QLineF(fit->map(plane[i]), pixels[i]).length();
            result.errors << error;
            if (!leftOut.contains(i))
                worst = std::max(worst, error);
            else if (error <= agreement * std::sqrt(1 + PlaneFit::leverage(keptPlane, plane[i], oneScale)))
                result.leftOff = false;
        }
        result.othersAgree = worst <= agreement;
        return result;
    };
    const auto all = without({});
    if (!all)
        return;
    m_errors = all->errors;
    // The others must stay more than half the points, and still be enough to check.
    for (qsizetype k = 1; n - k >= fixing && 2 * k < n && choices(n, k) <= searchLimit; ++k) {
        QList<qsizetype> leftOut(k);
        std::iota(leftOut.begin(), leftOut.end(), 0);
        int named = 0;
        do {
            const auto tried = without(leftOut);
            if (tried && tried->othersAgree && tried->leftOff && ++named == 1) {
                m_errors = tried->errors;
                m_wrong = leftOut;
            }
        } while (named < 2 && nextChoice(leftOut, n));
        if (named == 1)
            return;
        if (named > 1) {
            // More than one choice: none is named.
            m_errors = all->errors;
            m_wrong.clear();
            m_undecided = true;
            return;
        }
    }
    m_undecided = !all->othersAgree;
}

int ReferenceCheck::pointsToCheck(MapProjection::Kind projection)
{
    return projection == MapProjection::Kind::Mercator ? 3 : 4;
}

int ReferenceCheck::pointsToName(MapProjection::Kind projection)
{
    return pointsToCheck(projection) + 1;
}

double ReferenceCheck::meanError() const
{
    double sum = 0;
    qsizetype counted = 0;
    for (qsizetype i = 0; i < m_errors.size(); ++i) {
        if (!m_wrong.contains(i)) {
            sum += m_errors[i];
            ++counted;
        }
    }
    return counted == 0 ? 0.0 : sum / double(counted);
}
