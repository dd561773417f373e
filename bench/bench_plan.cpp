// Times making the frame plan of a long GPS track whose length is given in seconds:
// the plan itself (lengths, headings, the clock with its pauses cut) and every frame
// it lists, for each growth and pace.
//
//   bench_plan [--points N] [--rounds R]
//
// N points (1,000,000 by default) along a walk with a stop every 1,000 points and one
// gap of days between two recordings; the length is 60 s at 25 frames a second, pauses
// limited to 5 s. The best of R rounds (5 by default) is printed beside the goal.

#include "route/RouteSegment.h"
#include "sequence/AnimationOptions.h"
#include "sequence/FramePlan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct Track
{
    QPointF origin;
    QList<RouteSegment> segments;
    QList<qint64> times;
};

Track walk(int points)
{
    Track track;
    track.origin = QPointF(100, 100);
    track.segments.reserve(points - 1);
    track.times.reserve(points);
    QPointF at = track.origin;
    qint64 time = 1714555800000;
    track.times << time;
    for (int i = 1; i < points; ++i) {
        // A point a second, turning slowly; a stop of two minutes every 1,000 points,
        // and three days without a recording halfway.
        const bool stop = i % 1000 == 0;
        const QPointF next = stop ? at : at + QPointF(std::cos(i * 0.001), std::sin(i * 0.0013)) * 1.5;
        track.segments << RouteSegment{at, next, 4, Qt::red};
        time += stop ? 120000 : i == points / 2 ? 3LL * 24 * 3600 * 1000 : 1000;
        track.times << time;
        at = next;
    }
    return track;
}

// Milliseconds to make the plan and every frame of it; checksum keeps the work done.
double timePlan(const Track &track, const AnimationOptions &options, qint64 &frames, double &checksum)
{
    QElapsedTimer clock;
    clock.start();
    const FramePlan plan(track.origin, track.segments, options, 1, track.times);
    frames = plan.count();
    for (qint64 k = 0; k < frames; ++k)
        checksum += plan.frame(k).head.x();
    return double(clock.nsecsElapsed()) / 1e6;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const auto option = [&arguments](const char *name, int fallback) {
        const qsizetype at = arguments.indexOf(QLatin1String(name));
        return at > 0 ? arguments.value(at + 1).toInt() : fallback;
    };
    const int points = std::max(2, option("--points", 1000000));
    const int rounds = std::max(1, option("--rounds", 5));
    const Track track = walk(points);

    AnimationOptions options;
    options.duration = 60;
    options.fps = 25;
    options.maxPause = 5;
    using Growth = AnimationOptions::Growth;
    using Pace = AnimationOptions::Pace;
    const std::tuple<const char *, Growth, Pace> kinds[] = {
        {"points", Growth::Points, Pace::Segment},
        {"smooth segment", Growth::Smooth, Pace::Segment},
        {"smooth speed", Growth::Smooth, Pace::Speed},
        {"smooth time, pauses limited", Growth::Smooth, Pace::Time},
    };
    double checksum = 0;
    for (const auto &[name, growth, pace] : kinds) {
        options.growth = growth;
        options.pace = pace;
        double best = std::numeric_limits<double>::infinity();
        qint64 frames = 0;
        for (int round = 0; round < rounds; ++round)
            best = std::min(best, timePlan(track, options, frames, checksum));
        std::printf("%d points, duration 60 s at 25 frames/s, %-28s %lld frames: plan and frames %.1f ms "
                    "(goal < 1000 ms)\n",
                    points, name, static_cast<long long>(frames), best);
    }
    std::printf("checksum %.3f\n", checksum);
    return 0;
}
