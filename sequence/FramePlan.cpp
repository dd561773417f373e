#include "sequence/FramePlan.h"

#include <algorithm>
#include <cmath>

bool PlannedFrame::operator==(const PlannedFrame &other) const
{
    return wholeSegments == other.wholeSegments && partial == other.partial
            && marker == other.marker && head == other.head && heading == other.heading;
}

FramePlan::FramePlan(const QPointF &origin, const QList<RouteSegment> &segments,
                     const AnimationOptions &options, qint64 framesPerPoint,
                     const QList<qint64> &times)
    : m_segments(segments)
    , m_options(options)
    , m_framesPerPoint(framesPerPoint)
{
    if (options.pace == AnimationOptions::Pace::Time && times.size() == segments.size() + 1
        && std::is_sorted(times.cbegin(), times.cend()) && times.constLast() > times.constFirst()) {
        for (qint64 time : times)
            m_times.push_back(time - times.constFirst());
    }
    const int count = int(m_segments.size());
    m_ends.push_back(origin);
    m_lengths.push_back(0);
    m_headings.push_back(180);
    std::vector<bool> known(count + 1, false);
    for (const RouteSegment &segment : m_segments) {
        const double length = segment.length();
        m_ends.push_back(segment.to);
        m_lengths.push_back(m_lengths.back() + length);
        known[m_headings.size()] = length > 0;
        m_headings.push_back(length > 0 ? std::atan2(segment.to.y() - segment.from.y(),
                                                     segment.to.x() - segment.from.x())
                                                  * 180 / M_PI
                                        : 180.0);
    }
    // A segment that goes nowhere keeps the heading of the one before it; those at the
    // start take the first real one, and a route that never moves faces left.
    const auto firstKnown = std::find(known.begin() + 1, known.end(), true);
    double last = firstKnown == known.end() ? 180.0 : m_headings[firstKnown - known.begin()];
    for (int i = 1; i <= count; ++i) {
        if (known[i])
            last = m_headings[i];
        else
            m_headings[i] = last;
    }
}

qint64 FramePlan::animationCount() const
{
    if (m_framesPerPoint <= 0)
        return 0;
    const qint64 points = m_segments.size() + 1;
    return m_options.growth == AnimationOptions::Growth::Points ? points * m_framesPerPoint
                                                               : (points - 1) * m_framesPerPoint;
}

qint64 FramePlan::count() const
{
    const qint64 animation = animationCount();
    // Nothing to animate, nothing to hold.
    return animation == 0 ? 0 : m_options.holdStart + 2 * easeFrames() + animation + m_options.holdEnd;
}

qint64 FramePlan::easeFrames() const
{
    const CameraOptions &camera = m_options.camera;
    if (camera.followsPicture() || camera.mode != CameraOptions::Mode::Follow || !camera.overview)
        return 0;
    return std::llround(camera.ease * m_options.fps);
}

PlannedFrame FramePlan::frame(qint64 index) const
{
    if (index < animationStart())
        return atPoint(0);
    return animationFrame(std::min(index - animationStart(), animationCount() - 1));
}

PlannedFrame FramePlan::animationFrame(qint64 index) const
{
    const qint64 frames = m_framesPerPoint;
    if (m_options.growth == AnimationOptions::Growth::Points)
        return atPoint(int(index / frames));

    if (m_options.pace == AnimationOptions::Pace::Segment) {
        const int segment = int(index / frames) + 1;
        const qint64 step = index % frames + 1;
        return step == frames ? atPoint(segment) : growing(segment - 1, double(step) / frames);
    }

    // Steady speed: frame k of T puts the head at k / T of the route's length; by
    // time, where the track was at k / T of its duration (a stop makes the head wait).
    const qint64 total = animationCount();
    if (index + 1 == total)
        return atPoint(int(m_segments.size()));
    const double share = double(index + 1) / double(total);
    if (!m_times.empty()) {
        return reaching(m_times, double(m_times.back()) * share,
                        [this](int whole) { return double(m_times[whole + 1] - m_times[whole]); });
    }
    return reaching(m_lengths, m_lengths.back() * share,
                    [this](int whole) { return m_segments[whole].length(); });
}

template<typename Mark, typename Span>
PlannedFrame FramePlan::reaching(const std::vector<Mark> &marks, double reached, Span span) const
{
    const double tolerance = double(marks.back()) * 1e-12;
    const int whole = int(std::upper_bound(marks.begin(), marks.end(), reached + tolerance,
                                           [](double value, Mark mark) { return value < double(mark); })
                          - marks.begin()) - 1;
    if (whole >= int(m_segments.size()))
        return atPoint(whole);
    const double partial = (reached - double(marks[whole])) / span(whole);
    return partial <= 0 ? atPoint(whole) : growing(whole, partial);
}

PlannedFrame FramePlan::atPoint(int whole) const
{
    PlannedFrame frame;
    frame.wholeSegments = whole;
    frame.marker = m_options.marker == AnimationOptions::Marker::Car;
    frame.head = m_ends[whole];
    // At the start the marker already faces the first segment.
    frame.heading = m_headings[std::min<int>(std::max(whole, 1), int(m_headings.size()) - 1)];
    return frame;
}

PlannedFrame FramePlan::growing(int whole, double partial) const
{
    PlannedFrame frame = atPoint(whole);
    const RouteSegment &segment = m_segments[whole];
    frame.partial = partial;
    frame.head = segment.at(partial);
    frame.heading = m_headings[whole + 1];
    return frame;
}
