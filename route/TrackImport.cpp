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
        positions << *pixel;
        timed = timed && point.time;
        if (timed)
            times << *point.time;
    }
    if (!timed)
        times.clear();

    // Times that go backwards give no timing to keep: the shape alone is simplified,
    // and the times stay as the track has them.
    const bool ordered = std::is_sorted(times.cbegin(), times.cend());
    const QList<qsizetype> kept = TrackSimplifier::keep(positions, ordered ? times : QList<qint64>(), tolerance);
    TrackImport result;
    for (qsizetype index : kept) {
        result.pixels << positions[index];
        if (timed)
            result.times << times[index];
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

QList<RoutePoint> TrackImport::points(int width, const QColor &color) const
{
    // Twips rather than whole pixels: a track's points keep their fraction of a pixel.
    QList<RoutePoint> points;
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        RoutePoint point = RoutePoint::at(pixels.at(i) * Twips::perPixel, width, color);
        if (!times.isEmpty())
            point.time = times.at(i);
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
