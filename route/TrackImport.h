#pragma once

#include "route/GeoTransform.h"
#include "route/GpxReader.h"
#include "route/RoutePoint.h"

#include <QList>
#include <QPointF>
#include <QSize>

#include <optional>


// A GPS track made into route points on the map's picture: read from a GPX file,
// placed through the map's reference points, and simplified to the points needed to
// stay within the tolerance of the track in space and in timing.
class TrackImport
{
public:
    // The tolerance when none is given: the track stays within a pixel of itself.
    static constexpr double defaultTolerance = 1.0;

    // Nothing when the file does not read or a point cannot be placed; problem then
    // says why, naming the file.
    static std::optional<TrackImport> read(const QString &gpxPath, const GeoTransform &transform,
                                           double tolerance, QString *problem,
                                           const GpxReader::Progress &progress = GpxReader::Progress());

    // How the map's picture is placed: by its reference points, or, when it has none,
    // by the world file beside the picture. Nothing when neither gives a transform;
    // problem then says why.
    static std::optional<GeoTransform> placing(const Georef &georef, const QString &picturePath,
                                               QString *problem);

    // The kept points, in picture pixels.
    QList<QPointF> pixels;
    // Their times in milliseconds since 1970 UTC; empty unless every point of the
    // track had one.
    QList<qint64> times;
    // The "trk" of the file each comes from, counting from 0.
    QList<int> tracks;
    // Whether each starts a piece of the recording: the first of a segment, or of a
    // track, past the file's first.
    QList<bool> pieceStarts;
    // The points of the file left out, counting from 0: each one whose time alone went
    // back, before those of the points on either side.
    QList<qsizetype> dropped;

    // The route's points, drawn in that width and colour, with their times, from leg
    // firstLeg on: each track a leg of its own when legPerTrack, each a piece otherwise.
    QList<RoutePoint> points(int width, const QColor &color, int firstLeg = 0, bool legPerTrack = false) const;
    // How many points fall outside a picture of that size, and the words for it
    // (empty text when none does).
    int outside(const QSize &picture) const;
    static QString outsideMessage(int count);
    // The words for the points left out, in the track of that name (none: "la
    // trace"); empty text when none is.
    QString droppedMessage(const QString &name) const;
};
