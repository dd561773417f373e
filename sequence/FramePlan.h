#pragma once

#include "route/RouteLeg.h"
#include "route/RoutePoint.h"
#include "route/RouteSegment.h"
#include "sequence/AnimationOptions.h"

#include <QList>
#include <QPointF>

#include <optional>
#include <vector>

// What one frame of an animation shows.
struct PlannedFrame
{
    // Segments 1 to wholeSegments drawn whole.
    int wholeSegments = 0;
    // How far segment wholeSegments + 1 has grown, from 0 (not at all) to below 1.
    double partial = 0;
    // Which of the plan's vehicles runs at the head (FramePlan::vehicles()): the one of
    // the leg the head is on; -1 for none.
    int vehicle = -1;
    // Where the head of the line stands, and which way it goes, in degrees with the
    // picture's y axis pointing down: 0 right, 90 down, 180 left.
    QPointF head;
    double heading = 180;

    bool operator==(const PlannedFrame &other) const;
};

// The animation of a route as the ordered list of its frames, worked out one at a time
// so that no list of frames is kept. GO writes it, Test plays it. The legs of a journey
// grow one after another, each followed by its pause (the last one's comes at the very
// end, after the camera's move out, as the end's hold does); a break takes no frame,
// the head jumping across it.
class FramePlan
{
public:
    // origin: point 0; segments: segment i at index i - 1; framesPerPoint: "Frames",
    // unused when the options give the growth's length in seconds; times: the points'
    // times, never decreasing within a leg, for pace "time" (a leg without them goes at
    // a steady speed); legs: those that have points, in order, one more than the
    // segments that start a leg; none stands for one leg with the options' marker.
    FramePlan(const QPointF &origin, const QList<RouteSegment> &segments,
              const AnimationOptions &options, qint64 framesPerPoint,
              const QList<qint64> &times = QList<qint64>(), const QList<RouteLeg> &legs = QList<RouteLeg>());

    qint64 count() const;
    // The count of the plan for those points and legs (as the constructor takes them),
    // without making it: the length shown after every click of a long route.
    static qint64 countOf(const QList<RoutePoint> &points, const QList<RouteLeg> &legs,
                          const AnimationOptions &options, qint64 framesPerPoint);
    // index from 0 to count() - 1.
    PlannedFrame frame(qint64 index) const;

    // In order: the start's hold, the camera's move in to the head (ease frames), the
    // animation, the move back out (as many), the last leg's pause and the end's hold.
    qint64 easeFrames() const { return easeFramesOf(m_options); }
    qint64 animationStart() const { return m_options.holdStartFrames() + easeFrames(); }
    // The legs' growth and the pauses between them.
    qint64 animationCount() const { return m_animationCount; }
    // The legs' growth alone.
    qint64 growthCount() const { return m_growthCount; }

    // The pauses between legs, as the animation's frames (from 0) they take: each one's
    // first frame and count, in order.
    struct Pause
    {
        qint64 first = 0;
        qint64 count = 0;
    };
    std::vector<Pause> pauses() const;

    // The first frame (from 0) whose head stands at point `point` or beyond it, as the
    // head and the marker get there: 0 for the journey's first point.
    qint64 arrivalFrame(int point) const;
    // The last frame of the growth of the leg point `point` belongs to; before its first
    // when that leg takes no frame to grow.
    qint64 lastGrowthFrame(int point) const;

    const QList<RouteSegment> &segments() const { return m_segments; }
    // The vehicles the legs show, each once (legs alike in their vehicle share it): a
    // leg for its vehicle alone.
    const QList<RouteLeg> &vehicles() const { return m_vehicles; }
    // Where the head stands once segments 1 to i are whole, i from 0 (point 0).
    const std::vector<QPointF> &ends() const { return m_ends; }
    // What a view of the whole route has to show: the ends, and how far each arc bows.
    const std::vector<QPointF> &extent() const { return m_extent; }

private:
    // A leg of the journey as the plan grows it.
    struct Leg
    {
        // Its first and last points.
        int first = 0;
        int last = 0;
        // Among m_vehicles; -1 for none.
        int vehicle = -1;
        // Its growth's frames, and where they start among the animation's.
        qint64 growth = 0;
        qint64 start = 0;
        qint64 pause = 0;
        // The segments (by the point they end at) that are no break, in order.
        std::vector<int> moves;
        // Length from its first point up to each of its points, breaks counting none.
        std::vector<double> lengths;
        // Milliseconds from its first point to each of its points, breaks taking none
        // and pauses shortened as the options ask; empty when it has no clock.
        std::vector<qint64> times;
    };

    static qint64 easeFramesOf(const AnimationOptions &options);
    static qint64 totalOf(qint64 animation, qint64 lastPause, const AnimationOptions &options);
    void addLeg(int first, int last, const RouteLeg *leg, const QList<qint64> &times);
    // The place of the leg's vehicle among m_vehicles, added when new; -1 for none.
    int vehicleIndex(const RouteLeg &leg);
    // Each leg's growth: "Frames" for each of its points or moves, or its share of the
    // length in seconds by the pace, in whole frames.
    void shareGrowth(qint64 framesPerPoint);
    PlannedFrame animationFrame(qint64 index) const;
    // Frame k (from 1) of the leg's growth.
    PlannedFrame legFrame(const Leg &leg, qint64 k) const;
    // The frame with segments 1 to whole drawn and the head at its end, or past the
    // breaks after it within the leg: the head jumps across on arrival.
    PlannedFrame atPoint(const Leg &leg, int whole) const;
    PlannedFrame growing(const Leg &leg, int whole, double partial) const;
    // The frame with the head reached along a leg whose point first + i stands at
    // marks[i] (its length, or its time, from the leg's start); span(i): from point
    // first + i to the next.
    template<typename Mark, typename Span>
    PlannedFrame reaching(const Leg &leg, const std::vector<Mark> &marks, double reached, Span span) const;

    QList<RouteSegment> m_segments;
    AnimationOptions m_options;
    std::vector<QPointF> m_ends;
    std::vector<QPointF> m_extent;
    // Direction of travel along segment i (at its end, on an arc), i from 1; index 0
    // unused; and at the start of the first segment that goes anywhere.
    std::vector<double> m_headings;
    double m_departure = 180;
    std::vector<Leg> m_legs;
    QList<RouteLeg> m_vehicles;
    qint64 m_animationCount = 0;
    qint64 m_growthCount = 0;
    // The last leg's pause, held at the end.
    qint64 m_lastPause = 0;
};
