/*
 * Turns a GPX file into route points: read places each track point on the picture through a
 * GeoTransform, leaves out points whose time alone goes back, splits the rest into pieces by track
 * and segment, and simplifies each piece; placing supplies that transform. The lists pixels,
 * tracks, pieceStarts and, when timed, times run in step, one entry per kept point, and points
 * makes RoutePoints from them. outside and the two message methods report on the result in French.
 */
#include "route/TrackImport.h"

#include "platform/Plural.h"
#include "platform/SystemError.h"
#include "platform/Twips.h"
#include "route/GeoTransform.h"
#include "route/GpxReader.h"
#include "route/TrackSimplifier.h"
#include "route/WorldFile.h"

#include <QDir>
#include <QFile>
#include <QRectF>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace {

// The points whose time alone goes back, before those of both its neighbours while
// theirs are in order: a clock's slip, which leaving the point out mends. Each "trk"
// on its own; one whose time goes back otherwise keeps all its points.
QList<qsizetype> strayTimes(const QList<GpxReader::Point> &track, const QList<qint64> &times)
{
    QList<qsizetype> stray;
    // Each pass takes the run [start, end) of one track; times is empty for an untimed track, so
    // nothing is stray then. Example 10, 20, 15, 30: 15 goes back but 20 is at most 30, so point 2
    // is stray.
    for (qsizetype start = 0, end = 0; start < times.size(); start = end) {
        while (end < times.size() && track[end].track == track[start].track)
            ++end;
        QList<qsizetype> slips;
        bool mended = true;
        for (qsizetype i = start + 1; i < end && mended; ++i) {
            if (times[i] >= times[i - 1])
                continue;
            // A slip at a track's last point, or one whose neighbours are out of order too (10,
            // 20, 15, 16), leaves the whole track as it is.
            mended = i + 1 < end && times[i - 1] <= times[i + 1];
            slips << i;
        }
        if (mended)
            stray += slips;
    }
    return stray;
}

}

std::optional<TrackImport> TrackImport::read(const QString &gpxPath, const GeoTransform &transform,
                                             double tolerance, QString *problem,
                                             const GpxReader::Progress &progress)
{
    const QString shown = QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(gpxPath));
    QFile file(gpxPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Impossible de lire la trace %1 : %2").arg(shown, SystemError::text(errno));
        return std::nullopt;
    }
    QString why;
    const auto track = GpxReader::read(file, &why, progress);
    if (!track) {
        *problem = QStringLiteral("La trace %1 ne se lit pas : %2.").arg(shown, why);
        return std::nullopt;
    }

    QList<QPointF> positions;
    QList<qint64> times;
    positions.reserve(track->size());
    bool timed = true;
    for (qsizetype i = 0; i < track->size(); ++i) {
        const GpxReader::Point &point = track->at(i);
        // Any point that fails to place ends the whole import, naming it from 1.
        auto pixel = transform.toPicture(point.latitude, point.longitude, &why);
        // A route file holds 32-bit twips.
        const double reach = double(std::numeric_limits<qint32>::max()) / Twips::perPixel;
        if (pixel && (std::fabs(pixel->x()) > reach || std::fabs(pixel->y()) > reach)) {
            why = QStringLiteral("il tombe à plus de %1 pixels de la carte").arg(qint64(reach));
            pixel.reset();
        }
        if (!pixel) {
            *problem = QStringLiteral("Le point %1 de la trace %2 ne se place pas sur la carte : %3.")
                               .arg(i + 1)
                               .arg(shown, why);
            return std::nullopt;
        }
        positions << *pixel;
        // timed stays false from the first point without a time, so times ends either empty or one
        // per point.
        timed = timed && point.time;
        if (timed)
            times << *point.time;
    }
    if (!timed)
        times.clear();

    TrackImport result;
    result.dropped = strayTimes(*track, times);
    // The points kept, and where each piece of the recording (a segment of a track)
    // starts among them, and the end.
    QList<qsizetype> kept;
    QList<qsizetype> pieces;
    // dropped is in ascending order, so next walks it alongside i. Example: kept points of one
    // track in segments 0, 0, 0 then 1, 1 give pieces 0, 3, 5, the last being the end.
    for (qsizetype i = 0, next = 0; i < track->size(); ++i) {
        if (next < result.dropped.size() && result.dropped[next] == i) {
            ++next;
            continue;
        }
        const GpxReader::Point &point = track->at(i);
        if (kept.isEmpty() || point.track != track->at(kept.last()).track || point.segment != track->at(kept.last()).segment)
            pieces << kept.size();
        kept << i;
    }
    pieces << kept.size();

    // Each piece on its own, so that its ends stay. Times that go backwards give no
    // timing to keep: the shape alone is simplified, and the times stay as the track
    // has them.
    for (qsizetype p = 0; p + 1 < pieces.size(); ++p) {
        QList<QPointF> piecePositions;
        QList<qint64> pieceTimes;
        for (qsizetype k = pieces[p]; k < pieces[p + 1]; ++k) {
            piecePositions << positions[kept[k]];
            if (timed)
                pieceTimes << times[kept[k]];
        }
        // Untimed pieces have no times, so the simplifier gets an empty list either way.
        const bool ordered = std::is_sorted(pieceTimes.cbegin(), pieceTimes.cend());
        for (qsizetype index : TrackSimplifier::keep(piecePositions, ordered ? pieceTimes : QList<qint64>(), tolerance)) {
            // The simplifier's indices count within the piece; kept maps them back to the file's
            // points.
            const qsizetype at = kept[pieces[p] + index];
            result.pixels << positions[at];
            result.tracks << track->at(at).track;
            // A piece's point 0 starts a piece, except in the first piece.
            result.pieceStarts << (index == 0 && p > 0);
            if (timed)
                result.times << times[at];
        }
    }
    return result;
}

std::optional<GeoTransform> TrackImport::placing(const Georef &georef, const QString &picturePath,
                                                 QString *problem)
{
    // Reference points come first; when their fit fails, no world file is tried.
    if (!georef.isEmpty()) {
        QString why;
        const auto transform = GeoTransform::fit(georef, &why);
        if (!transform)
            *problem = QStringLiteral("La carte ne se cale pas : %1.").arg(why);
        return transform;
    }
    const QString world = WorldFile::beside(picturePath);
    if (world.isEmpty()) {
        *problem = QStringLiteral("La carte n'a pas de points de calage, ni de fichier de calage (.jgw, .pgw, "
                                  ".bpw, .wld) à côté de son image : la trace ne peut pas s'y placer.");
        return std::nullopt;
    }
    return WorldFile::read(world, problem);
}

QList<RoutePoint> TrackImport::points(int width, const QColor &color, int firstLeg, bool legPerTrack) const
{
    // Twips rather than whole pixels: a track's points keep their fraction of a pixel,
    // and a track of one piece makes a route of the first format.
    QList<RoutePoint> points;
    int leg = firstLeg;
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        // Pixels times perPixel gives twips, which at rounds to whole ones.
        RoutePoint point = RoutePoint::at(pixels.at(i) * Twips::perPixel, width, color);
        if (!times.isEmpty())
            point.time = times.at(i);
        // Example, tracks 0, 0, 1 from firstLeg 2 with legPerTrack: legs 2, 2, 3. A new leg
        // already breaks the line, so it is not marked as a piece start as well.
        const bool newLeg = legPerTrack && i > 0 && tracks.at(i) != tracks.at(i - 1);
        leg += newLeg ? 1 : 0;
        point.leg = leg;
        point.pieceStart = pieceStarts.at(i) && !newLeg;
        points << point;
    }
    return points;
}

int TrackImport::outside(const QSize &picture) const
{
    // Points are counted against the rectangle from 0, 0 to the picture's size, in pixels.
    const QRectF map(QPointF(0, 0), QSizeF(picture));
    return int(std::count_if(pixels.cbegin(), pixels.cend(),
                             [&](const QPointF &pixel) { return !map.contains(pixel); }));
}

QString TrackImport::droppedMessage(const QString &name) const
{
    if (dropped.isEmpty())
        return QString();
    const QString list = Plural::numbers(dropped);
    const QString track = name.isEmpty() ? QStringLiteral("la trace") : QStringLiteral("la trace « %1 »").arg(name);
    // Singular or plural words by how many points were dropped.
    return dropped.size() == 1
            ? QStringLiteral("l'heure du point %1 de %2 recule : ce point est laissé de côté").arg(list, track)
            : QStringLiteral("les heures des points %1 de %2 reculent : ces points sont laissés de côté").arg(list, track);
}

QString TrackImport::outsideMessage(int count)
{
    if (count == 0)
        return QString();
    return count == 1 ? QStringLiteral("1 point tombe hors de la carte")
                      : QStringLiteral("%1 points tombent hors de la carte").arg(count);
}
