// Frames per second of a smooth-growth run at 1920 x 1080 in every output, and the size
// of what each writes; best of a few rounds, since the machine may be shared.

#include "BenchServices.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "platform/ListStore.h"
#include "route/Route.h"
#include "sequence/SequenceGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int points = 20;
constexpr int framesPerPoint = 10;
constexpr int rounds = 3;

struct Result
{
    double fps = 0;
    qint64 frames = 0;
    qint64 bytes = 0;
};

qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

Result generate(const QImage &picture, const QString &folder, Output::Kind kind)
{
    BenchServices services;
    Canvas canvas(picture);
    ListStore list;
    Route route(list, canvas, services);
    addWave(route, points, QSize(width, height));
    FileListing listing;
    listing.setFolder(folder);
    SequenceGenerator generator(route, canvas, listing, services);
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.marker = AnimationOptions::Marker::Car;
    options.output = kind;

    QElapsedTimer timer;
    timer.start();
    const bool written = generator.prepare(QStringLiteral("Seq"), QStringLiteral("1"),
                                           QString::number(framesPerPoint), options)
            && generator.run([] { return true; });
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!written || services.messages > 0) {
        std::fprintf(stderr, "the run did not write its frames\n");
        std::exit(1);
    }
    return {generator.plan().count() / seconds, generator.plan().count(), folderBytes(folder)};
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QImage picture = benchMap(width, height);
    QTemporaryDir root;
    const struct {
        Output::Kind kind;
        const char *name;
    } outputs[] = {{Output::Kind::Bmp, "bmp"}, {Output::Kind::Png, "png"},
                   {Output::Kind::Overlay, "overlay"}, {Output::Kind::Mp4, "mp4"},
                   {Output::Kind::Mov, "mov"}};
    std::printf("%dx%d, smooth growth with the car, %d points, %d frames per point\n", width,
                height, points, framesPerPoint);
    for (const auto &output : outputs) {
        Result best;
        for (int round = 0; round < rounds; ++round) {
            QDir folder(root.path() + QStringLiteral("/") + QLatin1String(output.name));
            folder.mkpath(QStringLiteral("."));
            const Result result = generate(picture, folder.path(), output.kind);
            folder.removeRecursively();
            if (result.fps > best.fps)
                best = result;
        }
        std::printf("%-8s %6.1f frames/s  %lld frames  %8.1f MB\n", output.name, best.fps,
                    best.frames, best.bytes / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
