// Every output of a smooth-growth run at 1920 x 1080 (20 points, the car, Frames 10: 190
// frames) on a textured map, against FFmpeg's own command-line program encoding the same
// frames with the same settings: MP4 and PNG from the run's BMP frames, MOV from its
// overlay PNG frames. Best of a few rounds of each side, the two sides alternating, since
// the machine may be shared; ratio= is the program's time over ffmpeg's.
//
//   bench_outputs [--rounds N] [--seed N] [--plain] [--only mp4,mov,...]
//
// --plain uses the gradient with a grid of the other benchmarks instead of the textured
// map, which flatters every encoder. Without an ffmpeg program, only the program's rows.
// Last, a run of each compared output stopped after 100 frames: how soon it ends.

#include "BenchServices.h"
#include "app/GenerationDialogue.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "route/Route.h"
#include "sequence/SequenceGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int points = 20;
constexpr int framesPerPoint = 10;

struct Result
{
    double seconds = 0;
    qint64 frames = 0;
    qint64 bytes = 0;

    double fps() const { return seconds > 0 ? frames / seconds : 0; }
    void keepBest(const Result &other)
    {
        if (seconds == 0 || other.seconds < seconds)
            *this = other;
    }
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

QString freshFolder(const QString &path)
{
    QDir folder(path);
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));
    return folder.path();
}

// A listing of the folder from its construction on: the generator locks the folder then.
struct FolderListing : FileListing
{
    explicit FolderListing(const QString &folder) { setFolder(folder); }
};

// The benchmark's route, to run into an output.
struct Run
{
    BenchServices services;
    Canvas canvas;
    QList<RoutePoint> list;
    Route route;
    FolderListing listing;
    SequenceGenerator generator;
    const Output::Kind kind;

    Run(const QImage &picture, const QString &folder, Output::Kind output)
        : canvas(picture)
        , route(list, canvas)
        , listing(folder)
        , generator(route, canvas, listing)
        , kind(output)
    {
        addWave(route, points, QSize(width, height));
    }

    void prepare()
    {
        AnimationOptions options;
        options.growth = AnimationOptions::Growth::Smooth;
        options.marker = AnimationOptions::Marker::Car;
        options.output = kind;
        GenerationDialogue dialogue(services, [] { return true; });
        if (!dialogue.prepare(generator, listing, QStringLiteral("Seq"), 1, framesPerPoint, options)) {
            std::fprintf(stderr, "the run could not start\n");
            std::exit(1);
        }
    }

    bool write(std::function<bool()> goesOn)
    {
        GenerationDialogue dialogue(services, std::move(goesOn));
        return generator.run(dialogue);
    }
};

Result generate(const QImage &picture, const QString &folder, Output::Kind kind)
{
    Run run(picture, folder, kind);
    QElapsedTimer timer;
    timer.start();
    run.prepare();
    const bool written = run.write([] { return true; });
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!written || run.services.messages > 0) {
        std::fprintf(stderr, "the run did not write its frames\n");
        std::exit(1);
    }
    return {seconds, run.generator.plan().count(), folderBytes(folder)};
}

// A run stopped once the writer has taken `after` frames: how long the run took to end
// after the stop, and the frames written.
void stopRun(const QImage &picture, const QString &folder, Output::Kind kind, const char *name,
             qint64 after)
{
    Run run(picture, folder, kind);
    run.prepare();
    QElapsedTimer timer;
    qint64 stoppedAt = -1;
    timer.start();
    run.write([&] {
        if (stoppedAt < 0 && run.generator.framesWritten() >= after)
            stoppedAt = timer.nsecsElapsed();
        return stoppedAt < 0;
    });
    std::printf("%-8s stopped after %lld frames: the run ended %.0f ms after the stop, with %lld "
                "frames written\n",
                name, after, (timer.nsecsElapsed() - stoppedAt) / 1e6, run.generator.framesWritten());
}

Result runFfmpeg(const QString &ffmpeg, const QStringList &arguments, const QString &folder,
                 qint64 frames)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(ffmpeg, QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", qPrintable(arguments.join(' ')));
        std::exit(1);
    }
    return {timer.nsecsElapsed() / 1e9, frames, folderBytes(folder)};
}

void printProgram(const char *name, const Result &result)
{
    std::printf("%-8s %6.2f s  %6.1f frames/s  %lld frames  %8.1f MB\n", name, result.seconds,
                result.fps(), result.frames, result.bytes / 1e6);
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 3;
    quint32 seed = 22;
    bool plain = false;
    QStringList only;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds") && i + 1 < arguments.size())
            rounds = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == QLatin1String("--seed") && i + 1 < arguments.size())
            seed = arguments[++i].toUInt();
        else if (arguments[i] == QLatin1String("--plain"))
            plain = true;
        else if (arguments[i] == QLatin1String("--only") && i + 1 < arguments.size())
            only = arguments[++i].split(QLatin1Char(','));
    }
    const QImage picture = plain ? benchMap(width, height) : texturedMap(width, height, seed);
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QTemporaryDir root;
    const auto folder = [&root](const char *name) {
        return root.path() + QLatin1Char('/') + QLatin1String(name);
    };
    if (plain)
        std::printf("%dx%d gradient with a grid", width, height);
    else
        std::printf("%dx%d textured map (seed %u)", width, height, seed);
    std::printf(", smooth growth with the car, %d points, %d frames per point, best of %d rounds, "
                "in %s\n", points, framesPerPoint, rounds, qPrintable(root.path()));

    // The BMP and overlay frames of the last round stay: ffmpeg's input.
    for (const auto &[kind, name] : {std::pair{Output::Kind::Bmp, "bmp"},
                                     std::pair{Output::Kind::Overlay, "overlay"}}) {
        // Only the input, once, when these rows are not asked for.
        const bool wanted = only.isEmpty() || only.contains(QLatin1String(name));
        Result best;
        for (int round = 0; round < (wanted ? rounds : 1); ++round)
            best.keepBest(generate(picture, freshFolder(folder(name)), kind));
        if (wanted)
            printProgram(name, best);
        std::fflush(stdout);
    }
    if (ffmpeg.isEmpty())
        std::printf("no ffmpeg program: no comparison\n");

    const qint64 frames = QDir(folder("bmp")).entryList({QStringLiteral("Seq*.bmp")}).size();
    const QString bmpFrames = folder("bmp") + QStringLiteral("/Seq%04d.bmp");
    const QString overlayFrames = folder("overlay") + QStringLiteral("/Seq%04d.png");
    const struct {
        Output::Kind kind;
        const char *name;
        QStringList ffmpegArguments;
    } compared[] = {
        {Output::Kind::Mp4, "mp4",
         {"-framerate", "25", "-i", bmpFrames, "-c:v", "libx264", "-preset", "faster", "-crf", "16",
          "-pix_fmt", "yuv420p", "out.mp4"}},
        {Output::Kind::Mov, "mov",
         {"-framerate", "25", "-i", overlayFrames, "-c:v", "prores_ks", "-profile:v", "4444",
          "-pix_fmt", "yuva444p10le", "out.mov"}},
        {Output::Kind::Png, "png",
         {"-i", bmpFrames, "-c:v", "png", "-compression_level", "1", "out_%04d.png"}},
    };
    for (const auto &output : compared) {
        if (!only.isEmpty() && !only.contains(QLatin1String(output.name)))
            continue;
        Result program;
        Result theirs;
        for (int round = 0; round < rounds; ++round) {
            program.keepBest(generate(picture, freshFolder(folder(output.name)), output.kind));
            if (!ffmpeg.isEmpty())
                theirs.keepBest(runFfmpeg(ffmpeg, output.ffmpegArguments, freshFolder(folder("ffmpeg")),
                                          frames));
        }
        QDir(folder(output.name)).removeRecursively();
        QDir(folder("ffmpeg")).removeRecursively();
        if (ffmpeg.isEmpty()) {
            printProgram(output.name, program);
        } else {
            std::printf("%-8s %6.2f s  %6.1f frames/s  %8.1f MB | ffmpeg %6.2f s  %6.1f frames/s  "
                        "%8.1f MB | ratio=%.2f\n",
                        output.name, program.seconds, program.fps(), program.bytes / 1e6,
                        theirs.seconds, theirs.fps(), theirs.bytes / 1e6,
                        program.seconds / theirs.seconds);
        }
        std::fflush(stdout);
    }
    for (const auto &[kind, name] : {std::pair{Output::Kind::Mp4, "mp4"}, std::pair{Output::Kind::Mov, "mov"},
                                     std::pair{Output::Kind::Png, "png"}}) {
        if (only.isEmpty() || only.contains(QLatin1String(name)))
            stopRun(picture, freshFolder(folder(name)), kind, name, 100);
        QDir(folder(name)).removeRecursively();
    }
    return 0;
}
