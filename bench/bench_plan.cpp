// Times making the frame plan of a long GPS track whose length is given in seconds:
// the plan itself (lengths, headings, the clock with its pauses cut) and every frame
// it lists, for each growth and pace; then the following camera's path over an hour.
//
//   bench_plan [--points N] [--rounds R] [--camera]
//
// N points (1,000,000 by default) along a walk with a stop every 1,000 points and one
// gap of days between two recordings; the length is 60 s at 25 frames a second, pauses
// limited to 5 s. The best of R rounds (5 by default) is printed beside the goal.
// The camera's path is planned for the same walk drawn in an hour, 90,000 frames of
// 1920 x 1080, at a fixed zoom and at the automatic one; --camera times only that.

#include "route/RouteSegment.h"
#include "sequence/AnimationOptions.h"
#include "sequence/CameraPath.h"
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

// Milliseconds to plan the camera's path along a plan; checksum keeps the work done.
double timeCamera(const FramePlan &plan, const QSize &picture, const CameraOptions &camera, int fps,
                  double &checksum)
{
    QElapsedTimer clock;
    clock.start();
    const CameraPath path(plan, picture, camera, fps);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    for (qint64 k = 0; k < plan.count(); k += 997)
        checksum += path.shot(k).centre.x() + path.shot(k).zoom;
    return ms;
}

// The walk drawn in an hour, followed in 1920 x 1080 frames on a picture that holds it.
void cameraPlans(const Track &track, int rounds, double &checksum)
{
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.pace = AnimationOptions::Pace::Speed;
    options.duration = 3600;
    options.fps = 25;
    options.camera.size = QSize(1920, 1080);
    options.camera.mode = CameraOptions::Mode::Follow;
    options.camera.overview = false;
    // The walk moved onto a picture that holds it with a margin of a frame.
    double left = track.origin.x(), top = track.origin.y(), right = left, bottom = top;
    for (const RouteSegment &segment : track.segments) {
        left = std::min(left, segment.to.x());
        top = std::min(top, segment.to.y());
        right = std::max(right, segment.to.x());
        bottom = std::max(bottom, segment.to.y());
    }
    const QPointF shift(1920 - left, 1080 - top);
    QList<RouteSegment> segments = track.segments;
    for (RouteSegment &segment : segments) {
        segment.from += shift;
        segment.to += shift;
    }
    const FramePlan plan(track.origin + shift, segments, options, 1, track.times);
    const QSize picture(int(right - left) + 2 * 1920, int(bottom - top) + 2 * 1080);
    for (const bool automatic : {false, true}) {
        options.camera.automaticZoom = automatic;
        double best = std::numeric_limits<double>::infinity();
        for (int round = 0; round < rounds; ++round)
            best = std::min(best, timeCamera(plan, picture, options.camera, options.fps, checksum));
        std::printf("camera following %lld frames of 1920x1080 on a %dx%d picture, %-10s zoom: %.0f ms "
                    "(goal < 5000 ms)\n",
                    static_cast<long long>(plan.count()), picture.width(), picture.height(),
                    automatic ? "automatic" : "fixed", best);
    }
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
    const bool cameraOnly = arguments.contains(QStringLiteral("--camera"));
    for (const auto &[name, growth, pace] : kinds) {
        if (cameraOnly)
            break;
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
    cameraPlans(track, cameraOnly ? std::min(rounds, 3) : 1, checksum);
    std::printf("checksum %.3f\n", checksum);
    return 0;
}
