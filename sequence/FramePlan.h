#pragma once

#include "route/RouteSegment.h"
#include "sequence/AnimationOptions.h"

#include <QList>
#include <QPointF>

#include <vector>

// What one frame of an animation shows.
struct PlannedFrame
{
    // Segments 1 to wholeSegments drawn whole.
    int wholeSegments = 0;
    // How far segment wholeSegments + 1 has grown, from 0 (not at all) to below 1.
    double partial = 0;
    bool marker = false;
    // Where the head of the line stands, and which way it goes, in degrees with the
    // picture's y axis pointing down: 0 right, 90 down, 180 left.
    QPointF head;
    double heading = 180;

    bool operator==(const PlannedFrame &other) const;
};

// The animation of a route as the ordered list of its frames, worked out one at a time
// so that no list of frames is kept. GO writes it, Test plays it.
class FramePlan
{
public:
    // origin: point 0; segments: segment i at index i - 1; framesPerPoint: "Frames",
    // unused when the options give the growth's length in seconds; times: the points'
    // times, never decreasing, for pace "time" (which goes at a steady speed without them).
    FramePlan(const QPointF &origin, const QList<RouteSegment> &segments,
              const AnimationOptions &options, qint64 framesPerPoint,
              const QList<qint64> &times = QList<qint64>());

    qint64 count() const;
    // The frames of a plan for a route of that many points, without making it.
    static qint64 countOf(qsizetype points, const AnimationOptions &options, qint64 framesPerPoint);
    // index from 0 to count() - 1.
    PlannedFrame frame(qint64 index) const;

    // In order: the start's hold, the camera's move in to the head (ease frames), the
    // animation, the move back out (as many), the end's hold.
    qint64 easeFrames() const { return easeFramesOf(m_options); }
    qint64 animationStart() const { return m_options.holdStartFrames() + easeFrames(); }
    qint64 animationCount() const { return animationCountOf(m_segments.size() + 1, m_options, m_framesPerPoint); }

    const QList<RouteSegment> &segments() const { return m_segments; }
    // Where the head stands once segments 1 to i are whole, i from 0 (point 0).
    const std::vector<QPointF> &ends() const { return m_ends; }

private:
    static qint64 easeFramesOf(const AnimationOptions &options);
    static qint64 animationCountOf(qsizetype points, const AnimationOptions &options, qint64 framesPerPoint);
    PlannedFrame animationFrame(qint64 index) const;
    // The frame with segments 1 to whole drawn and the head at its end.
    PlannedFrame atPoint(int whole) const;
    PlannedFrame growing(int whole, double partial) const;
    // The frame with the head reached along a route whose point i stands at marks[i]
    // (its length, or its time, from the start); span(i): from point i to point i + 1.
    template<typename Mark, typename Span>
    PlannedFrame reaching(const std::vector<Mark> &marks, double reached, Span span) const;
    double headingOf(int segment) const;

    QList<RouteSegment> m_segments;
    AnimationOptions m_options;
    qint64 m_framesPerPoint;
    std::vector<QPointF> m_ends;
    // Length of the route up to the end of segment i, i from 0.
    std::vector<double> m_lengths;
    // Direction of travel along segment i, i from 1; index 0 unused.
    std::vector<double> m_headings;
    // Milliseconds from point 0 to point i, for pace "time", pauses shortened as the
    // options ask; empty otherwise.
    std::vector<qint64> m_times;
};
