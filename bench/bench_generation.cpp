// Times "GO" against plain writing of as many files of the same size, for every map
// size and frames-per-point setting, each side of each round in a child process of
// its own so that its peak memory is its own; then times the interactions that a big
// map makes slow: erasing the last point, adding one, the first frame of a run.
//
//   bench_generation [--folder FOLDER] [--rounds N] [--quick] [--camera | --journey]
//
// FOLDER defaults to a temporary folder; TMPDIR=/dev/shm puts it on a tmpfs, which
// leaves the disk's noise out. N rounds (5 by default): a disk, whose write-back comes
// and goes, needs more for its best round to be an undisturbed one. --quick runs a few
// seconds' worth, as a smoke test. --camera runs only the cells of frames at 1920 x
// 1080 from an 8K map, then times the resampling of one such frame against a copy of
// its bytes. --journey runs only the journey's cell: three legs, each with a look of its
// own, and five places named, read from a route file as "corvelin --render" reads one.

#include "BenchServices.h"
#include "app/GenerationDialogue.h"
#include "app/RouteDocument.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "platform/PictureResampler.h"
#include "route/Route.h"
#include "sequence/AnimationOptions.h"
#include "sequence/FramePlan.h"
#include "sequence/SequenceGenerator.h"
#include "widgets/CanvasView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int twipsPerPixel = 15;

struct Cell
{
    int width;
    int height;
    int points;
    int framesPerPoint;
    QString growth;
    // "map": frames at the map's size; "whole", "follow", "overview" (following, with
    // the route's view at both ends, 2 s each way at 25 frames a second) and "auto"
    // (following with the automatic zoom): 1920 x 1080.
    QString camera = QStringLiteral("map");
    // "wave": the points in a wave across the map, one leg; "journey": three legs of
    // `points` points each, read from a route file (journeyFile).
    QString route = QStringLiteral("wave");
};

const QString journey = QStringLiteral("journey");
const QStringList journeyLabels{QStringLiteral("Brest"), QStringLiteral("Rennes"), QStringLiteral("Le Mans"),
                                QStringLiteral("Reims"), QStringLiteral("Strasbourg")};

constexpr int easeFrames = 50;

QSize frameSize(const Cell &cell)
{
    return cell.camera == QStringLiteral("map") ? QSize(cell.width, cell.height) : QSize(1920, 1080);
}

AnimationOptions optionsOf(const Cell &cell)
{
    AnimationOptions options;
    if (cell.growth == QStringLiteral("smooth"))
        options.growth = AnimationOptions::Growth::Smooth;
    if (cell.camera == QStringLiteral("map"))
        return options;
    options.camera.size = frameSize(cell);
    if (cell.camera != QStringLiteral("whole")) {
        options.camera.mode = CameraOptions::Mode::Follow;
        options.camera.overview = cell.camera == QStringLiteral("overview");
        options.camera.automaticZoom = cell.camera == QStringLiteral("auto");
    }
    return options;
}

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "bench_generation: %s %s\n", what, qPrintable(detail));
    std::exit(1);
}

qint64 frameBytes(const QSize &size)
{
    return 54 + qint64((size.width() * 3 + 3) / 4 * 4) * size.height();
}

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The journey's route file: three legs, one after the other across the map, of `points`
// points each (width 6); the first outlined in white behind the car, the second dashed
// behind the train, the third on an arc behind the plane; with labels, five places named
// along them.
QByteArray journeyFile(int points, const QSize &size, bool labels)
{
    const QJsonObject looks[] = {
            {{"vehicle", "car"}, {"outline", QJsonObject{{"width", 3}, {"color", "#ffffff"}}}},
            {{"vehicle", "train"}, {"line", "dashed"}},
            {{"vehicle", "plane"}, {"arc", 0.3}},
    };
    const char *const colors[] = {"#d01818", "#1f4fd0", "#202020"};
    // Each leg starts where the one before ends.
    const int wave = 3 * (points - 1) + 1;
    QJsonArray legs;
    for (int leg = 0; leg < 3; ++leg) {
        QJsonArray list;
        for (int i = 0; i < points; ++i) {
            const QPointF at = wavePoint(leg * (points - 1) + i, wave, size);
            list.append(QJsonObject{{"x", at.x()}, {"y", at.y()}, {"width", 6}, {"color", colors[leg]}});
        }
        QJsonObject json = looks[leg];
        json.insert(QStringLiteral("points"), list);
        legs.append(json);
    }
    QJsonObject route{{"format", "corvelin-trajet"}, {"version", 2}, {"legs", legs}};
    if (labels) {
        const int last = points - 1;
        const int places[][2] = {{0, 0}, {0, last}, {1, (last + 1) / 2}, {2, (last + 1) / 2}, {2, last}};
        QJsonArray list;
        for (int i = 0; i < journeyLabels.size(); ++i) {
            list.append(QJsonObject{{"leg", places[i][0]}, {"point", places[i][1]}, {"text", journeyLabels.at(i)},
                                    {"side", "auto"}, {"size", 0.035}, {"color", "#202020"}, {"halo", "#ffffff"}});
        }
        route.insert(QStringLiteral("labels"), list);
    }
    return QJsonDocument(route).toJson();
}

// The journey's route, opened from its file in folder into document; what became of its
// labels: "read", "unread" (kept as a key this program does not know, so measured
// without them) or "refused" (the file read again without them).
QString openJourney(const Cell &cell, const QString &folder, RouteDocument &document)
{
    const QString path = folder + QStringLiteral("/journey.trajet");
    QString problem;
    for (const bool labels : {true, false}) {
        QFile file(path);
        const QByteArray json = journeyFile(cell.points, QSize(cell.width, cell.height), labels);
        if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size())
            fail("cannot write", path);
        file.close();
        if (document.open(path, &problem)) {
            if (!labels)
                return QStringLiteral("refused");
            return document.toRouteFile().others.contains(QStringLiteral("labels")) ? QStringLiteral("unread")
                                                                                    : QStringLiteral("read");
        }
    }
    fail("the journey does not read:", problem);
}

// The frames a cell writes (GO checks it wrote as many): a batch per point, or
// smooth growth's frames per segment, and the camera's moves in and out; the journey's
// as its plan counts them.
qint64 frameCount(const Cell &cell, const RouteDocument &document)
{
    if (cell.route == journey)
        return FramePlan::countOf(document.points(), document.legs(), optionsOf(cell), cell.framesPerPoint);
    const int steps = cell.growth == QStringLiteral("smooth") ? cell.points - 1 : cell.points;
    return qint64(steps) * cell.framesPerPoint + (cell.camera == QStringLiteral("overview") ? 2 * easeFrames : 0);
}

// One GO of the cell into folder, the journey's from document; milliseconds per frame.
double go(const Cell &cell, RouteDocument &document, const QString &folder)
{
    BenchServices services;
    Canvas canvas(benchMap(cell.width, cell.height));
    const bool journeyCell = cell.route == journey;
    QList<RoutePoint> list;
    Route route(journeyCell ? document.points() : list, canvas, journeyCell ? &document.legs() : nullptr);
    if (!journeyCell)
        addWave(route, cell.points, QSize(cell.width, cell.height));
    FileListing listing;
    listing.setFolder(folder);
    listing.setPrefix(QStringLiteral("Seq"));
    SequenceGenerator generator(route, canvas, listing);
    generator.setLabels(document.labels(), document.points());
    GenerationDialogue dialogue(services, [] { return true; });

    const AnimationOptions options = optionsOf(cell);
    const qint64 frames = frameCount(cell, document);

    QElapsedTimer timer;
    timer.start();
    if (dialogue.prepare(generator, listing, QStringLiteral("Seq"), 1, cell.framesPerPoint, options))
        generator.run(dialogue);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (services.messages > 0 || listing.count() != frames
        || QFileInfo(folder + QStringLiteral("/Seq0001.bmp")).size() != frameBytes(frameSize(cell)))
        fail("GO did not write its frames in", folder);
    return ms / frames;
}

// Plain writing of `count` files of the cell's frames' size; milliseconds per file.
double writePlain(const Cell &cell, qint64 count, const QString &folder)
{
    const qint64 size = frameBytes(frameSize(cell));
    const QByteArray bytes(size, '\x5a');
    QElapsedTimer timer;
    timer.start();
    for (qint64 i = 1; i <= count; ++i) {
        QFile file(folder + QStringLiteral("/Plain%1.bmp").arg(i, 4, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != size)
            fail("cannot write", file.fileName());
    }
    return timer.nsecsElapsed() / 1e6 / count;
}

// A child's work: one side of one round, in a fresh folder removed afterwards untimed.
// The journey's route is read first by either side, so that plain writing writes as
// many files as GO. Prints the milliseconds, the peak memory and what became of the
// journey's labels ("-" for the wave).
int child(const QStringList &arguments)
{
    const Cell cell {arguments[1].toInt(), arguments[2].toInt(), arguments[3].toInt(),
                     arguments[4].toInt(), arguments[5], arguments[6], arguments[7]};
    QDir folder(arguments[8] + QStringLiteral("/run-%1").arg(::getpid()));
    if (!folder.mkpath(QStringLiteral(".")))
        fail("cannot make", folder.path());
    RouteDocument document;
    const QString labels = cell.route == journey ? openJourney(cell, folder.path(), document) : QStringLiteral("-");
    ::sync();
    const double ms = arguments[0] == QStringLiteral("go") ? go(cell, document, folder.path())
                                                         : writePlain(cell, frameCount(cell, document), folder.path());
    const double peak = peakMegabytes();
    folder.removeRecursively();
    std::printf("%.4f %.1f %s\n", ms, peak, qPrintable(labels));
    return 0;
}

struct Sample
{
    double ms;
    double peak;
    QString labels;
};

Sample runChild(const QString &side, const Cell &cell, const QString &folder)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--child"), side, QString::number(cell.width), QString::number(cell.height),
                   QString::number(cell.points), QString::number(cell.framesPerPoint), cell.growth,
                   cell.camera, cell.route, folder});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        fail("a child failed:", side);
    const QStringList figures = QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char(' '));
    return {figures.value(0).toDouble(), figures.value(1).toDouble(), figures.value(2).trimmed()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Alternates GO and plain writing, each round's order swapped, and prints the cell,
// with the goal for its ratio and peak memory when it has its own.
double measure(const Cell &cell, int rounds, const QString &folder, const QString &goals = QString())
{
    std::vector<double> goMs;
    std::vector<double> plainMs;
    double peak = 0;
    QString labels;
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (round % 2 == 0)) {
                const Sample sample = runChild(QStringLiteral("go"), cell, folder);
                goMs.push_back(sample.ms);
                peak = std::max(peak, sample.peak);
                labels = sample.labels;
            } else {
                plainMs.push_back(runChild(QStringLiteral("plain"), cell, folder).ms);
            }
        }
    }
    // This machine is shared: the least disturbed round is the one that measures our work.
    const double bestGo = *std::min_element(goMs.begin(), goMs.end());
    const double bestPlain = *std::min_element(plainMs.begin(), plainMs.end());
    const double ratio = bestGo / bestPlain;
    // Which journey was measured: the labels are drawn only by a program that reads them.
    QString route;
    if (cell.route == journey) {
        route = QStringLiteral("  journey of 3 legs, ")
                + (labels == QStringLiteral("read") ? QStringLiteral("%1 labels").arg(journeyLabels.size())
                                                    : QStringLiteral("labels %1 (measured without)").arg(labels));
    }
    std::printf("%dx%d frames=%d growth=%-6s camera=%-8s%s  go=%.2f ms  plain=%.2f ms  ratio=%.2f  median=%.2f  peak=%.0f MB%s\n",
                cell.width, cell.height, cell.framesPerPoint, qPrintable(cell.growth), qPrintable(cell.camera),
                qPrintable(route), bestGo, bestPlain, ratio, median(goMs) / median(plainMs), peak, qPrintable(goals));
    std::fflush(stdout);
    return ratio;
}

// The best of 40 times of f, in milliseconds; i counts the tries.
template<typename Function>
double bestOf40(Function f)
{
    double best = 1e9;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer timer;
        timer.start();
        f(i);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// What a followed frame costs before anything is written: the best time of one 1080p
// frame resampled from the 8K map, moved by fractions of a pixel (zoom 1), enlarged
// (zoom 2) or reduced (zoom 0.7), against copying as many bytes of the map into the
// frame once, row by row on one core; then zoom 1 and 2 again with the portable loops.
void resampling()
{
    const QImage map = benchMap(7680, 4320);
    QImage frame(1920, 1080, QImage::Format_RGB32);
    const double copy = bestOf40([&](int i) {
        for (int y = 0; y < frame.height(); ++y)
            std::memcpy(frame.scanLine(y), map.constScanLine(1000 + i * 5 + y) + 4 * (2000 + i * 11),
                        size_t(frame.bytesPerLine()));
    });
    std::printf("copying 1920x1080 from 7680x4320 once: %.2f ms\n", copy);
    const struct
    {
        double zoom;
        double goal;
    } zooms[] = {{1.0, 1.5}, {2.0, 3.0}, {0.7, 0}};
    // The goals are the vector instructions'; the portable loops, which a processor
    // without them runs, are timed for what they cost there.
    using Instructions = PictureResampler::Instructions;
    for (const Instructions instructions : {Instructions::Fastest, Instructions::Portable}) {
        const bool portable = instructions == Instructions::Portable;
        PictureResampler resampler(map, instructions);
        for (const auto &[zoom, goal] : zooms) {
            if (portable && goal == 0)
                continue;
            const double ms = bestOf40(
                [&](int i) { resampler.draw(frame, QPointF(3000 + i * 11.37, 2000 + i * 5.21), zoom, qRgb(0, 0, 0)); });
            std::printf("resampling 1920x1080 from 7680x4320 at zoom %.1f%s: %.2f ms", zoom,
                        portable ? ", portable loops" : "", ms);
            if (!portable && goal > 0)
                std::printf("  ratio=%.2f  goal=%.1f (times the copy)", ms / copy, goal);
            std::printf("\n");
        }
    }
}

// Adds a point to the route and lets the window paint what changed, as a click does.
double addPointMs(Route &route, const QPointF &pixel)
{
    QElapsedTimer timer;
    timer.start();
    route.addPoint(RoutePoint::at(pixel * twipsPerPixel, 6, Qt::red));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

// Adding a point with the window's repaint, erasing the last point of a long route, and
// the first frame of a run on disk, on a big map.
void interactions(int width, int height, const QString &folder)
{
    BenchServices services;
    Canvas canvas(benchMap(width, height));
    // As in the window: the map in a scrolled area of a screen's size, there where the
    // route ends.
    QScrollArea area;
    area.resize(1920, 1080);
    auto *const view = new CanvasView(canvas);
    view->resize(canvas.size());
    area.setWidget(view);
    area.show();
    QList<RoutePoint> list;
    Route route(list, canvas);
    const QSize size(width, height);
    addWave(route, 199, size);
    const QPointF last = wavePoint(198, 199, size);
    area.ensureVisible(int(last.x()), int(last.y()), 960, 540);
    QCoreApplication::processEvents();

    // The wave's next step: a segment like the route's own, spanning up to a thousand
    // rows; then one across half the map, which costs Qt about the square of its rows.
    const QPointF next(2 * last.x() - wavePoint(197, 199, size).x(), wavePoint(199, 199, size).y());
    const double nearMs = addPointMs(route, next);
    const double farMs = addPointMs(route, QPointF(width / 2, 40));

    QElapsedTimer timer;
    timer.start();
    route.eraseLast([](int) { return true; });
    QCoreApplication::processEvents();
    const double eraseMs = timer.nsecsElapsed() / 1e6;

    QDir runFolder(folder + QStringLiteral("/first-%1").arg(::getpid()));
    runFolder.mkpath(QStringLiteral("."));
    FileListing listing;
    listing.setFolder(runFolder.path());
    listing.setPrefix(QStringLiteral("Seq"));
    SequenceGenerator generator(route, canvas, listing);
    const QString first = runFolder.filePath(QStringLiteral("Seq0001.bmp"));
    double firstMs = -1;
    GenerationDialogue dialogue(services, [&] {
        if (firstMs < 0 && QFileInfo::exists(first))
            firstMs = timer.nsecsElapsed() / 1e6;
        return firstMs < 0;
    });
    timer.restart();
    if (dialogue.prepare(generator, listing, QStringLiteral("Seq"), 1, 1))
        generator.run(dialogue);
    runFolder.removeRecursively();
    std::printf("%dx%d, route of 200 points: dernier %.1f ms, adding a point %.2f ms (a far one %.2f ms), "
                "first frame of GO on disk %.0f ms\n", width, height, eraseMs, nearMs, farMs, firstMs);
}

}

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0) {
        // A journey's labels are letters, which need the fonts of a GUI application.
        const bool journeyCell = argc > 9 && QString::fromLocal8Bit(argv[9]) == journey;
        const std::unique_ptr<QCoreApplication> app(journeyCell ? new QGuiApplication(argc, argv)
                                                                : new QCoreApplication(argc, argv));
        return child(app->arguments().mid(2));
    }
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool quick = arguments.contains(QStringLiteral("--quick"));
    const int folderAt = arguments.indexOf(QStringLiteral("--folder"));
    QTemporaryDir temporary;
    const QString folder = folderAt > 0 ? arguments.value(folderAt + 1) : temporary.path();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        fail("no folder to write into:", folder);

    struct Size
    {
        int width;
        int height;
        int points;
    };
    const std::vector<Size> sizes = quick ? std::vector<Size>{{1920, 1080, 3}}
                                          : std::vector<Size>{{1920, 1080, 50}, {3840, 2160, 30}, {7680, 4320, 10}};
    const int roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds = quick ? 1 : roundsAt > 0 ? arguments.value(roundsAt + 1).toInt() : 5;
    if (rounds < 1)
        fail("--rounds takes a number of rounds, at least 1");
    const bool cameraOnly = arguments.contains(QStringLiteral("--camera"));
    const bool journeyOnly = arguments.contains(QStringLiteral("--journey"));
    const bool mapCells = !cameraOnly && !journeyOnly;
    double worst = 0;
    for (const Size &size : mapCells ? sizes : std::vector<Size>()) {
        for (const int frames : {1, 10}) {
            for (const QString &growth : {QStringLiteral("points"), QStringLiteral("smooth")})
                worst = std::max(worst, measure({size.width, size.height, size.points, frames, growth}, rounds, folder));
        }
    }
    if (mapCells)
        std::printf("worst ratio: %.2f\n", worst);
    // A journey of three legs, each in a look of its own, with places named, at 1080p:
    // smooth growth, 10 frames per point; 17 points a leg, 3 in the smoke test.
    if (!cameraOnly) {
        measure({1920, 1080, quick ? 3 : 17, 10, QStringLiteral("smooth"), QStringLiteral("map"), journey}, rounds,
                folder, quick ? QString() : QStringLiteral("  goal=1.20  peak goal=80 MB"));
    }
    if (journeyOnly)
        return 0;
    // The camera: a 8K map in 1080p frames, or a quick one in the smoke test.
    const Size cameraMap = quick ? Size{1920, 1080, 3} : Size{7680, 4320, 10};
    // Standing still, the camera draws only what changes; following, it resamples every
    // frame and plans its path first, which should cost at most two and a half times
    // the frame, with an overview's moves or the automatic zoom too; not so the smoke test.
    for (const QString &camera : {QStringLiteral("whole"), QStringLiteral("follow"), QStringLiteral("overview"),
                                  QStringLiteral("auto")}) {
        QString goals;
        if (!quick)
            goals = camera == QStringLiteral("whole") ? QStringLiteral("  goal=1.10") : QStringLiteral("  goal=2.50");
        if (!quick)
            goals += QStringLiteral("  peak goal=420 MB");
        measure({cameraMap.width, cameraMap.height, cameraMap.points, quick ? 3 : 25, QStringLiteral("smooth"), camera},
                rounds, folder, goals);
    }
    if (cameraOnly) {
        resampling();
        return 0;
    }
    if (quick)
        interactions(1920, 1080, folder);
    else
        interactions(7680, 4320, folder);
    return 0;
}
