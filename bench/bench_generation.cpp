// Times a generation run like "GO" (1920 x 1080 picture, 50 points, 10 frames per
// point) against plain writing of as many files of the same size, alternating the two,
// and prints the median time per frame of each, their ratio and the peak memory.

#include "BenchServices.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "platform/ListStore.h"
#include "route/Route.h"
#include "sequence/SequenceGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int points = 50;
constexpr int framesPerPoint = 10;
constexpr int frames = points * framesPerPoint;
constexpr int rounds = 3;

// The size of a 24-bit BMP file of the picture.
qint64 frameBytes()
{
    return 54 + qint64((width * 3 + 3) / 4 * 4) * height;
}

// Milliseconds per frame of one generation run into folder.
double generate(const QImage &picture, const QString &folder)
{
    BenchServices services;
    Canvas canvas(picture);
    ListStore list;
    Route route(list, canvas, services);
    addWave(route, points, QSize(width, height));
    FileListing listing;
    listing.setFolder(folder);
    listing.setPrefix(QStringLiteral("Seq"));
    QImage snapshot;
    SequenceGenerator generator(route, canvas, listing, snapshot, services);

    QElapsedTimer timer;
    timer.start();
    if (generator.prepare(QStringLiteral("Seq"), QStringLiteral("1"), QString::number(framesPerPoint)))
        generator.run([] { return true; });
    const double ms = timer.nsecsElapsed() / 1e6;
    if (services.messages > 0 || listing.count() != frames
        || QFileInfo(folder + QStringLiteral("/Seq0001.bmp")).size() != frameBytes()) {
        std::fprintf(stderr, "generation did not write %d frames of %lld bytes\n", frames, frameBytes());
        std::exit(1);
    }
    return ms / frames;
}

// Milliseconds per file of plain writing of the same number of files of the same size.
double writePlain(const QString &folder)
{
    const qint64 size = frameBytes();
    const QByteArray bytes(size, '\x5a');
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= frames; ++i) {
        QFile file(folder + QStringLiteral("/Plain%1.bmp").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
    return timer.nsecsElapsed() / 1e6 / frames;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QImage picture = benchMap(width, height);
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    // Each phase writes into a fresh folder, emptied again untimed, and starts with
    // nothing waiting to reach the disk.
    const auto phase = [&root](const std::function<double(const QString &)> &write) {
        QDir folder(root.path() + QStringLiteral("/phase"));
        folder.mkpath(QStringLiteral("."));
        ::sync();
        const double ms = write(folder.path());
        folder.removeRecursively();
        return ms;
    };
    const auto runGeneration = [&picture](const QString &folder) { return generate(picture, folder); };
    const auto runPlain = [](const QString &folder) { return writePlain(folder); };

    // The first few gigabytes written make the system find room for them: untimed.
    phase(runPlain);
    std::vector<double> generation;
    std::vector<double> plain;
    for (int round = 1; round <= rounds; ++round) {
        // Alternate which goes first, so neither always inherits the other's leftovers.
        if (round % 2) {
            generation.push_back(phase(runGeneration));
            plain.push_back(phase(runPlain));
        } else {
            plain.push_back(phase(runPlain));
            generation.push_back(phase(runGeneration));
        }
        std::printf("round %d: generation %.2f ms/frame, plain writing %.2f ms/file\n", round,
                    generation.back(), plain.back());
        std::fflush(stdout);
    }

    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double generationMs = median(generation);
    const double plainMs = median(plain);
    std::printf("%dx%d, %d points, %d frames per point, %d rounds\n", width, height, points,
                framesPerPoint, rounds);
    std::printf("generation (median): %.2f ms/frame\n", generationMs);
    std::printf("plain writing (median): %.2f ms/file\n", plainMs);
    std::printf("ratio: %.2f (goal: at most 1.3)\n", generationMs / plainMs);
    std::printf("peak memory: %.1f MB (goal: under 200 MB)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
