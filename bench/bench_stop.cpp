// How soon a run stops once asked: "GO" on an 8K map (7680 x 4320, frames of 99.5 MB),
// 3 points, 99 frames per point. A second thread plays the user who clicks "Quitter"
// some seconds into the run; the run asks after every frame whether it goes on. Prints,
// for each round, the time from the click to the end of the run and the frames begun
// after the click.

#include "BenchServices.h"
#include "app/GenerationDialogue.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "route/Route.h"
#include "sequence/SequenceGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int width = 7680;
constexpr int height = 4320;
constexpr int twipsPerPixel = 15;
constexpr int rounds = 5;

int frameCount(const QString &folder)
{
    return int(QDir(folder).entryList({QStringLiteral("Seq*.bmp")}, QDir::Files).size());
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QImage map(width, height, QImage::Format_RGB32);
    map.fill(QColor(200, 225, 190));
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir folder;
        BenchServices services;
        Canvas canvas(map);
        QList<RoutePoint> list;
        Route route(list, canvas);
        for (const QPointF &point : {QPointF(100, 100), QPointF(4000, 3000), QPointF(7500, 200)})
            route.addPoint(RoutePoint::at(point * twipsPerPixel, 8, Qt::red));
        FileListing listing;
        listing.setFolder(folder.path());
        listing.setPrefix(QStringLiteral("Seq"));
        SequenceGenerator generator(route, canvas, listing);
        std::atomic<qint64> clickedAt{-1};
        GenerationDialogue dialogue(services, [&] { return clickedAt < 0; });
        if (!dialogue.prepare(generator, listing, QStringLiteral("Seq"), 1, 99))
            return 1;

        QElapsedTimer timer;
        timer.start();
        std::atomic<int> framesAtClick{0};
        // Clicks at a different moment of a frame's writing each round.
        const auto delay = std::chrono::milliseconds(2000 + 337 * round);
        std::thread user([&] {
            std::this_thread::sleep_for(delay);
            framesAtClick = frameCount(folder.path());
            clickedAt = timer.nsecsElapsed();
        });
        generator.run(dialogue);
        const qint64 end = timer.nsecsElapsed();
        user.join();
        std::printf("round %d: click at %.2f s, run ended %.0f ms after the click, "
                    "%d frame(s) begun after it\n",
                    round + 1, clickedAt / 1e9, (end - clickedAt) / 1e6,
                    frameCount(folder.path()) - framesAtClick);
        std::fflush(stdout);
    }
    return 0;
}
