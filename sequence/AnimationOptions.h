#pragma once

#include "output/Output.h"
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

    Growth growth = Growth::Points;
    Pace pace = Pace::Segment;
    // Frames of the background alone before the animation, and copies of its last frame after.
    int holdStart = 0;
    int holdEnd = 0;
    Marker marker = Marker::None;
    int fps = 25;
    Output::Kind output = Output::Kind::Bmp;
    CameraOptions camera;

    // Keys missing from object take their defaults. A value of the wrong kind or out of
    // range refuses the whole object: error then names the key ("animation.fps").
    static std::optional<AnimationOptions> fromJson(const QJsonObject &object, QString *error);
    // Every key, defaults included.
    QJsonObject toJson() const;

    // The options a route file keeps under "animation", among the keys it holds beside
    // its own; the defaults when it has none.
    static std::optional<AnimationOptions> fromRouteKeys(const QJsonObject &keys, QString *error);
    // Puts them there, keeping what a later version wrote under "animation".
    void storeInRouteKeys(QJsonObject &keys) const;

    // Why times do not give pace "time" (some point has none, or they go backwards),
    // naming the keys; empty text when they do. pointCount: the route's points.
    static QString timingProblem(const QList<qint64> &times, qsizetype pointCount);

    bool operator==(const AnimationOptions &other) const;
    bool operator!=(const AnimationOptions &other) const { return !(*this == other); }
};
