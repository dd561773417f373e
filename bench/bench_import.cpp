// Times the import of a big GPS track: a GPX file of about 100 MB (a million points, a
// second apart, with elevations and times) written first into a temporary folder,
// then read as a stream, placed on a Web Mercator map through two reference points
// and simplified at one pixel, as "--import" does. Prints the time, the points kept
// and the process's peak memory.
//
//   bench_import [MEGABYTES]

#include "route/GeoTransform.h"
#include "route/TrackImport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>

namespace {

// A ride around Brest: gentle turns, a few metres a second, written line by line so
// that making it costs no memory.
qint64 writeTrack(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench_import\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>Banc d'essai</name><trkseg>\n");
    QRandomGenerator random(100);
    double latitude = 48.39, longitude = -4.49, heading = 0;
    const qint64 start = 1714555800;
    qint64 count = 0, done = 0;
    QByteArray chunk;
    while (done + chunk.size() < bytes) {
        heading += (random.generateDouble() - 0.5) * 0.2;
        const double metres = 4.0 + random.generateDouble() * 4.0;
        latitude += std::sin(heading) * metres / 111320.0;
        longitude += std::cos(heading) * metres / 74000.0;
        const qint64 second = start + count;
        chunk += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><ele>%3</ele><time>%4</time></trkpt>\n")
                         .arg(latitude, 0, 'f', 7)
                         .arg(longitude, 0, 'f', 7)
                         .arg(20 + 10 * std::sin(count / 500.0), 0, 'f', 1)
                         .arg(QDateTime::fromSecsSinceEpoch(second, Qt::UTC).toString(Qt::ISODate))
                         .toLatin1();
        ++count;
        if (chunk.size() > (1 << 20)) {
            done += file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    file.write("</trkseg></trk>\n</gpx>\n");
    return count;
}

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 100;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.gpx"));
    const qint64 written = writeTrack(path, megabytes * 1000 * 1000);
    if (written == 0) {
        std::fprintf(stderr, "bench_import: cannot write %s\n", qPrintable(path));
        return 1;
    }
    const double before = peakMegabytes();

    // A map of about 20 km across at 4 metres a pixel, north up.
    Georef georef;
    georef.projection = MapProjection::Kind::Mercator;
    georef.points = {{QPointF(0, 0), 48.50, -4.70}, {QPointF(5000, 0), 48.50, -4.43}};
    QString problem;
    const auto transform = GeoTransform::fit(georef, &problem);
    QElapsedTimer timer;
    timer.start();
    const auto track = TrackImport::read(path, *transform, TrackImport::defaultTolerance, &problem);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!track) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(problem));
        return 1;
    }
    std::printf("track: %.1f MB, %lld points\n", QFileInfo(path).size() / 1e6, written);
    std::printf("import: %.2f s, %lld points kept at 1 pixel, %lld outside a 5000 x 5000 map\n", seconds,
                qint64(track->pixels.size()), qint64(track->outside(QSize(5000, 5000))));
    std::printf("peak memory: %.0f MB (%.0f MB before the import)\n", peakMegabytes(), before);
    return 0;
}
