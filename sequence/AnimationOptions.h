#pragma once

#include "output/Output.h"
#include "route/RoutePoint.h"
#include "sequence/CameraOptions.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// How a route is animated: the kind of growth, the pauses, the marker at the head, the
// rate of the preview and of videos, and what a run writes. Part of the route; the defaults give the frames of old.
struct AnimationOptions
{
    // Points: whole segments in batches of "Frames"; smooth: each segment grows.
    enum class Growth { Points, Smooth };
    // Smooth only. Segment: "Frames" frames for every segment; speed: the head moves
    // at a steady speed over the whole route, in as many frames in all; time: the head
    // moves as the GPS track did, by the points' times, in as many frames in all.
    enum class Pace { Segment, Speed, Time };
    enum class Marker { None, Car };

    static constexpr int maxHold = 9999;
    static constexpr int minFps = 1;
    static constexpr int maxFps = 120;
    static constexpr double maxDuration = 3600;
    static constexpr double maxHoldSeconds = 600;

    Growth growth = Growth::Points;
    Pace pace = Pace::Segment;
    // Frames of the background alone before the animation, and copies of its last frame
    // after; in seconds instead when those are set.
    int holdStart = 0;
    int holdEnd = 0;
    std::optional<double> holdStartSeconds;
    std::optional<double> holdEndSeconds;
    // The growth's length in seconds, holds left out; "Frames" sets it when unset.
    std::optional<double> duration;
    // Pace "time" only: the most of the track's clock, in seconds, that a stretch between
    // two points keeps beyond its time at the track's usual moving speed; unset, the
    // clock as it ran.
    std::optional<double> maxPause;
    Marker marker = Marker::None;
    int fps = 25;
    Output::Kind output = Output::Kind::Bmp;
    CameraOptions camera;

    // Frames of the holds, and of the growth when its length is in seconds (none
    // otherwise). Seconds make round(seconds x fps) frames, halves up; a length in
    // seconds gives the growth a frame at least.
    qint64 holdStartFrames() const;
    qint64 holdEndFrames() const;
    std::optional<qint64> durationFrames() const;
    // Frames of that many seconds at the rate, halves up.
    qint64 framesOf(double seconds) const;

    // Keys missing from object take their defaults. A value of the wrong kind or out of
    // range refuses the whole object: error then names the key ("animation.fps").
    static std::optional<AnimationOptions> fromJson(const QJsonObject &object, QString *error);
    // Every key, defaults included, but the lengths in seconds only when set, each hold
    // in its one unit, so that the object always reads back.
    QJsonObject toJson() const;

    // The options a route file keeps under "animation", among the keys it holds beside
    // its own; the defaults when it has none.
    static std::optional<AnimationOptions> fromRouteKeys(const QJsonObject &keys, QString *error);
    // Puts them there, keeping what a later version wrote under "animation".
    void storeInRouteKeys(QJsonObject &keys) const;

    // Why the points' times do not give pace "time" (some point has none, or they go
    // backwards within a leg, each leg keeping its own clock), naming the keys; empty
    // text when they do.
    static QString timingProblem(const QList<RoutePoint> &points);

    bool operator==(const AnimationOptions &other) const;
    bool operator!=(const AnimationOptions &other) const { return !(*this == other); }
};
