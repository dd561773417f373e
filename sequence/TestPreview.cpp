/*
 * Builds a frame plan from the route and the options, then plays it in one of three ways: camera
 * frames through a ShotSequence, one batch per clock second, or every frame at the options' rate.
 * Each step goes to the canvas renderer and is counted through shown(); goesOn then decides
 * whether to go on. The renderer is finished with whether every step was reached. prepare must
 * succeed before run, because run dereferences the plan.
 */
#include "sequence/TestPreview.h"

#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "route/Route.h"
#include "sequence/FrameLabels.h"
#include "sequence/FrameRenderer.h"
#include "sequence/SequenceGenerator.h"
#include "sequence/ShotSequence.h"
#include "sequence/WaitForNextSecond.h"

TestPreview::TestPreview(Route &route, Canvas &canvas, Clock &clock)
    : m_route(route)
    , m_canvas(canvas)
    , m_clock(clock)
{
}

std::optional<RunRefusal> TestPreview::prepare(std::optional<int> frames, const AnimationOptions &options)
{
    if (m_route.isEmpty())
        return RunRefusal{QStringLiteral("Tracez un trajet avant de le tester !"), true};
    m_options = options;
    if (options.growth == AnimationOptions::Growth::Points && options.camera.followsPicture()) {
        // One step per batch whatever the length, and no holds nor pauses: the preview
        // of old.
        AnimationOptions batches = options;
        batches.holdStart = batches.holdEnd = 0;
        batches.holdStartSeconds = batches.holdEndSeconds = batches.duration = std::nullopt;
        QList<RouteLeg> legs = m_route.legs();
        for (RouteLeg &leg : legs)
            leg.pauseAfter = 0;
        // The stripped copy is planned with 1 as the frame count and no times, so the "Frames"
        // field is never needed here.
        m_plan.emplace(m_route.origin(), m_route.segments(), batches, 1, QList<qint64>(), legs);
        return std::nullopt;
    }
    // A length in seconds leaves "Frames" unread.
    if (!frames && !options.duration)
        return RunRefusal{SequenceGenerator::notANumber(QStringLiteral("Frames")), false};
    // With a duration set, frames may be absent, and 0 is passed in its place.
    m_plan.emplace(m_route.origin(), m_route.segments(), options, frames.value_or(0), m_route.times(), m_route.legs());
    return std::nullopt;
}

bool TestPreview::playsFrames() const
{
    return m_options.growth == AnimationOptions::Growth::Smooth || !m_options.camera.followsPicture();
}

void TestPreview::setLabels(const QList<RouteLabel> &labels, const QList<RoutePoint> &points)
{
    m_labels = labels;
    m_labelPoints = points;
}

void TestPreview::run(const std::function<bool()> &goesOn)
{
    m_canvas.clear();
    // The labels are made anew on each run at the canvas's size, so labels set since the last run
    // are used.
    const FrameLabels labels(m_labels, m_labelPoints, *m_plan, m_options.fps, m_canvas.size());
    FrameRenderer renderer(m_canvas, *m_plan, &labels);
    bool wentThrough;
    if (!m_options.camera.followsPicture())
        wentThrough = playShots(renderer, goesOn);
    else if (m_options.growth == AnimationOptions::Growth::Points)
        wentThrough = playBatches(renderer, goesOn);
    else
        wentThrough = playFrames([&](qint64 index) { renderer.render(index); }, goesOn);
    // finish learns whether every step was reached or goesOn stopped the run early.
    renderer.finish(wentThrough);
}

void TestPreview::shown(qint64 index)
{
    // Stores a count, so framesShown equals frameCount after the last frame.
    m_shown = index + 1;
}

bool TestPreview::playShots(FrameRenderer &renderer, const std::function<bool()> &goesOn)
{
    // Kept in m_shots after the run, so shots() can hand out the camera's frames to go through
    // again.
    m_shots = std::make_shared<ShotSequence>(m_canvas.picture(), *m_plan, m_options.camera, m_options.fps, m_labels,
                                             m_labelPoints);
    return playFrames([&](qint64 index) {
        renderer.render(index);
        const QImage &frame = m_shots->frame(index);
        if (m_viewer)
            m_viewer(index, frame, m_shots->shown(index));
    }, goesOn);
}

bool TestPreview::playBatches(FrameRenderer &renderer, const std::function<bool()> &goesOn)
{
    // Every step shown is held until the next second; a quit asked meanwhile ends
    // the preview without one more wait.
    for (qint64 i = 0; i < m_plan->count(); ++i) {
        renderer.render(i);
        shown(i);
        if (!goesOn())
            return false;
        waitForNextSecond(m_clock);
    }
    return true;
}

bool TestPreview::playFrames(const std::function<void(qint64)> &show, const std::function<bool()> &goesOn)
{
    const double interval = 1000.0 / m_options.fps;
    qint64 start = m_clock.milliseconds();
    for (qint64 i = 0; i < m_plan->count(); ++i) {
        show(i);
        shown(i);
        if (!goesOn())
            return false;
        // Each due time is a fixed offset from start, so rounding never builds up. At 25 fps the
        // interval is 40 ms. If frame 9 is due at 400 and the clock reads 500, start becomes 100
        // and frame 10 falls due at 540, one interval from now.
        const qint64 due = start + qint64((i + 1) * interval);
        qint64 now = m_clock.milliseconds();
        while (now < due) {
            m_clock.nap();
            if (!goesOn())
                return false;
            now = m_clock.milliseconds();
        }
        // Fallen behind (a slow frame, the window held): go on from now rather than
        // rushing to catch up.
        if (now - due > interval)
            start = now - qint64((i + 1) * interval);
    }
    return true;
}
