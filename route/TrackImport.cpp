#include "route/TrackImport.h"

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
    // Where each piece of the recording (a segment of a track) starts, and the end.
    QList<qsizetype> pieces;
    positions.reserve(track->size());
    bool timed = true;
    for (qsizetype i = 0; i < track->size(); ++i) {
        const GpxReader::Point &point = track->at(i);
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
        if (i == 0 || point.track != track->at(i - 1).track || point.segment != track->at(i - 1).segment)
            pieces << i;
        positions << *pixel;
        timed = timed && point.time;
        if (timed)
            times << *point.time;
    }
    if (!timed)
        times.clear();

    pieces << positions.size();

    // Each piece on its own, so that its ends stay. Times that go backwards give no
    // timing to keep: the shape alone is simplified, and the times stay as the track
    // has them.
    TrackImport result;
    for (qsizetype p = 0; p + 1 < pieces.size(); ++p) {
        const qsizetype first = pieces[p];
        const qsizetype count = pieces[p + 1] - first;
        const QList<qint64> pieceTimes = times.mid(first, timed ? count : 0);
        const bool ordered = std::is_sorted(pieceTimes.cbegin(), pieceTimes.cend());
        for (qsizetype index : TrackSimplifier::keep(positions.mid(first, count), ordered ? pieceTimes : QList<qint64>(),
                                                     tolerance)) {
            result.pixels << positions[first + index];
            result.tracks << track->at(first + index).track;
            result.pieceStarts << (index == 0 && p > 0);
            if (timed)
                result.times << times[first + index];
        }
    }
    return result;
}

std::optional<GeoTransform> TrackImport::placing(const Georef &georef, const QString &picturePath,
                                                 QString *problem)
{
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
        RoutePoint point = RoutePoint::at(pixels.at(i) * Twips::perPixel, width, color);
        if (!times.isEmpty())
            point.time = times.at(i);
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
    const QRectF map(QPointF(0, 0), QSizeF(picture));
    return int(std::count_if(pixels.cbegin(), pixels.cend(),
                             [&](const QPointF &pixel) { return !map.contains(pixel); }));
}

QString TrackImport::outsideMessage(int count)
{
    if (count == 0)
        return QString();
    return count == 1 ? QStringLiteral("1 point tombe hors de la carte")
                      : QStringLiteral("%1 points tombent hors de la carte").arg(count);
}
