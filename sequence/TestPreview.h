#pragma once

#include "route/RouteLabel.h"
#include "sequence/AnimationOptions.h"
#include "sequence/FramePlan.h"
#include "sequence/RunRefusal.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Canvas;
class Clock;
class FrameRenderer;
class Route;
class ShotSequence;

// The "Test" command: plays the route's animation over the background and writes
// nothing. Growth by points shows one batch per tick of the clock's seconds, holds
// left out, waiting without handling window events; smooth growth plays every frame at
// the options' rate, holds included, with the window responsive. Frames at a size of
// their own are played as GO makes them, every frame at the rate whatever the growth,
// to a viewer of the caller's, while the canvas shows the route grow.
class TestPreview
{
public:
    // Takes each frame the camera makes, its index, and the part of the picture it shows.
    using ShotViewer = std::function<void(qint64 index, const QImage &frame, const QRectF &shown)>;

    // clock paces the steps.
    TestPreview(Route &route, Canvas &canvas, Clock &clock);

    // Makes the plan; smooth growth reads "Frames" (none when its field holds no number).
    // Why the preview cannot take place, when there is no route or no number of frames.
    std::optional<RunRefusal> prepare(std::optional<int> framesPerPoint, const AnimationOptions &options);
    // Whether every frame is played at the rate, to be counted as it goes.
    bool playsFrames() const;
    // The names of places the canvas shows as the route grows, on the route's points.
    void setLabels(const QList<RouteLabel> &labels, const QList<RoutePoint> &points);
    // Needed for frames at a size of their own.
    void setShotViewer(ShotViewer viewer) { m_viewer = std::move(viewer); }
    // goesOn is asked after each step and every nap of a wait for the next one, the
    // caller handling its window's events there; false ends the preview there.
    void run(const std::function<bool()> &goesOn);

    // Frames in the preview, and how many have been shown so far.
    qint64 frameCount() const { return m_plan->count(); }
    qint64 framesShown() const { return m_shown; }
    // The camera's frames once played, to go through again at will; none without a camera.
    std::shared_ptr<ShotSequence> shots() const { return m_shots; }

private:
    void shown(qint64 index);
    bool playBatches(FrameRenderer &renderer, const std::function<bool()> &goesOn);
    bool playFrames(const std::function<void(qint64)> &show, const std::function<bool()> &goesOn);
    bool playShots(FrameRenderer &renderer, const std::function<bool()> &goesOn);

    Route &m_route;
    Canvas &m_canvas;
    Clock &m_clock;
    AnimationOptions m_options;
    std::optional<FramePlan> m_plan;
    QList<RouteLabel> m_labels;
    QList<RoutePoint> m_labelPoints;
    ShotViewer m_viewer;
    std::shared_ptr<ShotSequence> m_shots;
    qint64 m_shown = 0;
};
