#pragma once

#include "route/Georef.h"

#include <QList>
#include <QTransform>

#include <optional>

// Where a place on the globe falls on the map's picture, worked out from the map's
// reference points: from two, a similarity (scale, rotation, shift); from three or
// more, the affine transform nearest to all of them (least squares). With enough
// points, each one is checked against where the others alone put it.
class GeoTransform
{
public:
    // Nothing when the points give no transform: fewer than two, two at one place, or
    // all on one line; problem then says so in words for the user.
    static std::optional<GeoTransform> fit(const Georef &georef, QString *problem);
    // From the map's plane given for each picture pixel (a world file's); nothing when
    // that is no transform.
    static std::optional<GeoTransform> fromPlane(MapProjection::Kind projection, const QTransform &pictureToPlane);

    // The position in picture pixels; nothing for a place the projection cannot take,
    // and problem then says why.
    std::optional<QPointF> toPicture(double latitude, double longitude, QString *problem = nullptr) const;

    // How many points checking each one against the others takes: the others must fix
    // the map without it. A Web Mercator map keeps one scale both ways, so two others
    // fix it (a similarity); a longitude / latitude map needs three (an affine fit),
    // since its two axes have scales of their own. Any fewer always fit exactly.
    static int pointsForCheck(MapProjection::Kind projection);

    // The latitude (x) and longitude (y) of a picture position; nothing off the globe.
    std::optional<QPointF> toGlobe(const QPointF &pixel) const;

    // For each reference point, the distance in pixels between where it was placed and
    // where the other points alone put it; NaN where the others fix nothing (all on
    // one line); empty with fewer points than a check takes. A point the others
    // disagree with was clicked or typed wrong; the fit itself would hide it.
    const QList<double> &errors() const { return m_errors; }
    double meanError() const;
    // Whether the error of point at stands out: more than three times the median of
    // the others' errors, and more than the two pixels a careful click may miss by.
    bool standsOut(qsizetype at) const;

private:
    GeoTransform(MapProjection::Kind projection, const QTransform &planeToPicture);

    MapProjection::Kind m_projection;
    QTransform m_planeToPicture;
    QList<double> m_errors;
};
