#pragma once

#include "route/Georef.h"

#include <QList>

// Whether a map's reference points agree, and which ones are wrong when some are. The
// points are fitted as the map is drawn: a Web Mercator map keeps one scale both ways
// (a similarity), a longitude / latitude map has one for each axis (an affine
// transform). They agree when each lies within a few pixels of their fit. When they do
// not, a fit of them all spreads a wrong point's error over the good ones: the points
// named are instead the fewest whose removal leaves the others agreeing, each of them
// off the others' fit, when no other choice of as many does so.
class ReferenceCheck
{
public:
    // Points whose latitude and longitude the projection takes, as those of a map placed.
    explicit ReferenceCheck(const Georef &georef);

    // How many points the errors take to show: one more than fix the fit.
    static int pointsToCheck(MapProjection::Kind projection);
    // How many it takes to name a wrong one: one more again, so that the others still
    // tell whether they agree without it.
    static int pointsToName(MapProjection::Kind projection);
    // Within this many pixels of their fit, points agree: three times what a careful
    // click may miss by.
    static constexpr double agreement = 6;

    // For each point, its distance in pixels to the fit of the points that agree (of
    // all of them when none is named); empty with fewer points than a check takes.
    const QList<double> &errors() const { return m_errors; }
    // The mean error of the points not named.
    double meanError() const;
    // The points named, in order.
    const QList<qsizetype> &wrong() const { return m_wrong; }
    // Whether the points disagree and none can be named: too few of them, or more
    // than one choice of points to name.
    bool undecided() const { return m_undecided; }

private:
    QList<double> m_errors;
    QList<qsizetype> m_wrong;
    bool m_undecided = false;
};
