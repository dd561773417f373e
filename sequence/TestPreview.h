#pragma once

#include "sequence/AnimationOptions.h"
#include "sequence/FramePlan.h"

#include <QString>

#include <functional>
#include <optional>

class Canvas;
class FrameRenderer;
class Route;
class Services;

// The "Test" command: plays the route's animation over the background and writes
// nothing. Growth by points shows one batch per tick of the clock's seconds, holds
// left out, waiting without handling window events; smooth growth plays every frame at
// the options' rate, holds included, with the window responsive.
class TestPreview
{
public:
    TestPreview(Route &route, Canvas &canvas, Services &services);

    // Shows the notice and returns false when there is no route to preview.
    bool routeReady();
    // Makes the plan; smooth growth reads "Frames" and tells the user when it is no number.
    bool prepare(const QString &framesPerPoint, const AnimationOptions &options);
    // goesOn is asked after each step; false ends the preview there.
    void run(const std::function<bool()> &goesOn);

    // Frames in the preview, and how many have been shown so far.
    qint64 frameCount() const { return m_plan->count(); }
    qint64 framesShown() const { return m_shown; }

private:
    void show(FrameRenderer &renderer, qint64 index);
    bool playBatches(FrameRenderer &renderer, const std::function<bool()> &goesOn);
    bool playFrames(FrameRenderer &renderer, const std::function<bool()> &goesOn);

    Route &m_route;
    Canvas &m_canvas;
    Services &m_services;
    AnimationOptions m_options;
    std::optional<FramePlan> m_plan;
    qint64 m_shown = 0;
};
