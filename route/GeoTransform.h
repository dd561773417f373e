#pragma once

#include "route/Georef.h"

#include <QTransform>

#include <optional>

// Where a place on the globe falls on the map's picture, worked out from the map's
// reference points: from two, a similarity (scale, rotation, shift); from three or
// more, the affine transform nearest to all of them (least squares). Whether they
// agree is ReferenceCheck's.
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

    // The latitude (x) and longitude (y) of a picture position; nothing off the globe.
    std::optional<QPointF> toGlobe(const QPointF &pixel) const;

private:
    GeoTransform(MapProjection::Kind projection, const QTransform &planeToPicture);

    MapProjection::Kind m_projection;
    QTransform m_planeToPicture;
};
