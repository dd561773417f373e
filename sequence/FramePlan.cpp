#include "sequence/FramePlan.h"

#include <algorithm>
#include <cmath>

namespace {

// The clock of a track whose pauses are cut to maxPause seconds: a stretch between two
// points keeps at most its moving time plus maxPause, its moving time being its length
// at the median speed of the stretches that move (a length and some time). Stops in
// place and gaps between recordings shrink; steady stretches keep their time.
// times: from point 0, in milliseconds; lengths: of the route up to each point.
std::vector<qint64> shortenPauses(const std::vector<qint64> &times, const std::vector<double> &lengths,
                                  double maxPause)
{
    const size_t stretches = times.size() - 1;
    std::vector<double> speeds;
    for (size_t i = 0; i < stretches; ++i) {
        const double length = lengths[i + 1] - lengths[i];
        const qint64 spent = times[i + 1] - times[i];
        if (length > 0 && spent > 0)
            speeds.push_back(length / double(spent));
    }
    // Without a stretch that moves, every stretch is a stop.
    double median = 0;
    if (!speeds.empty()) {
        const auto middle = speeds.begin() + speeds.size() / 2;
        std::nth_element(speeds.begin(), middle, speeds.end());
        median = *middle;
        if (speeds.size() % 2 == 0)
            median = (median + *std::max_element(speeds.begin(), middle)) / 2;
    }
    std::vector<qint64> kept{0};
    kept.reserve(times.size());
    for (size_t i = 0; i < stretches; ++i) {
        const double length = lengths[i + 1] - lengths[i];
        const double moving = median > 0 ? length / median : 0;
        const double spent = double(times[i + 1] - times[i]);
        kept.push_back(kept.back() + std::llround(std::min(spent, moving + maxPause * 1000)));
    }
    return kept;
}

}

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

    if (options.pace == AnimationOptions::Pace::Time && times.size() == segments.size() + 1
        && std::is_sorted(times.cbegin(), times.cend()) && times.constLast() > times.constFirst()) {
        for (qint64 time : times)
            m_times.push_back(time - times.constFirst());
        if (options.maxPause)
            m_times = shortenPauses(m_times, m_lengths, *options.maxPause);
        // Pauses so short that nothing is left of the clock: the steady speed.
        if (m_times.back() == 0)
            m_times.clear();
    }
}

qint64 FramePlan::animationCountOf(qsizetype points, const AnimationOptions &options, qint64 framesPerPoint)
{
    const bool batches = options.growth == AnimationOptions::Growth::Points;
    // A smooth growth needs a segment to grow.
    if (!batches && points < 2)
        return 0;
    if (const std::optional<qint64> frames = options.durationFrames())
        return *frames;
    if (framesPerPoint <= 0)
        return 0;
    return batches ? points * framesPerPoint : (points - 1) * framesPerPoint;
}

qint64 FramePlan::countOf(qsizetype points, const AnimationOptions &options, qint64 framesPerPoint)
{
    const qint64 animation = animationCountOf(points, options, framesPerPoint);
    // Nothing to animate, nothing to hold.
    if (animation == 0)
        return 0;
    return options.holdStartFrames() + 2 * easeFramesOf(options) + animation + options.holdEndFrames();
}

qint64 FramePlan::count() const
{
    return countOf(m_segments.size() + 1, m_options, m_framesPerPoint);
}

qint64 FramePlan::easeFramesOf(const AnimationOptions &options)
{
    const CameraOptions &camera = options.camera;
    if (camera.followsPicture() || camera.mode != CameraOptions::Mode::Follow || !camera.overview)
        return 0;
    return std::llround(camera.ease * options.fps);
}

PlannedFrame FramePlan::frame(qint64 index) const
{
    if (index < animationStart())
        return atPoint(0);
    return animationFrame(std::min(index - animationStart(), animationCount() - 1));
}

PlannedFrame FramePlan::animationFrame(qint64 index) const
{
    // Frame k of N (k = index + 1) shows k / N of the way, as the pace measures it.
    const qint64 total = animationCount();
    const qint64 k = index + 1;
    if (m_options.growth == AnimationOptions::Growth::Points) {
        // Batch j of n (j from 0) gets floor((j + 1)N / n) - floor(jN / n) frames, so
        // frame k belongs to the batch j with jN < kn <= (j + 1)N; at N = n x "Frames",
        // batches of "Frames" frames each.
        const qint64 points = m_segments.size() + 1;
        return atPoint(int((k * points - 1) / total));
    }

    if (m_options.pace == AnimationOptions::Pace::Segment) {
        // Each segment counts the same: k / N of the way is k x S / N segments.
        const qint64 segments = m_segments.size();
        const qint64 whole = k * segments / total;
        const qint64 rest = k * segments % total;
        return rest == 0 ? atPoint(int(whole)) : growing(int(whole), double(rest) / double(total));
    }

    // Steady speed: frame k of N puts the head at k / N of the route's length; by
    // time, where the track was at k / N of its duration (a stop makes the head wait).
    if (k == total)
        return atPoint(int(m_segments.size()));
    const double share = double(k) / double(total);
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
