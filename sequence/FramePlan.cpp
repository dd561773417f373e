#include "sequence/FramePlan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
            && vehicle == other.vehicle && head == other.head && heading == other.heading;
}

FramePlan::FramePlan(const QPointF &origin, const QList<RouteSegment> &segments,
                     const AnimationOptions &options, qint64 framesPerPoint,
                     const QList<qint64> &times, const QList<RouteLeg> &legs)
    : m_segments(segments)
    , m_options(options)
{
    const int count = int(m_segments.size());
    m_ends.push_back(origin);
    m_headings.push_back(180);
    std::vector<bool> known(count + 1, false);
    for (const RouteSegment &segment : m_segments) {
        const double length = segment.length();
        m_ends.push_back(segment.to);
        const LinePath path = segment.path();
        if (segment.drawn && !path.straight()) {
            const QRectF bounds = path.bounds();
            m_extent.insert(m_extent.end(), {bounds.topLeft(), bounds.bottomRight()});
        }
        known[m_headings.size()] = segment.drawn && length > 0;
        // On an arc, the way it arrives.
        m_headings.push_back(known[m_headings.size()] ? path.heading(1) : 180.0);
    }
    m_extent.insert(m_extent.end(), m_ends.cbegin(), m_ends.cend());
    // A segment that goes nowhere, or a jump, keeps the heading of the one before it;
    // those at the start take the first real one, and a route that never moves faces left.
    const auto firstKnown = std::find(known.begin() + 1, known.end(), true);
    double last = firstKnown == known.end() ? 180.0 : m_headings[firstKnown - known.begin()];
    m_departure = firstKnown == known.end() ? 180.0 : m_segments.at(int(firstKnown - known.begin()) - 1).path().heading(0);
    for (int i = 1; i <= count; ++i) {
        if (known[i])
            last = m_headings[i];
        else
            m_headings[i] = last;
    }

    const bool clocks = options.pace == AnimationOptions::Pace::Time && times.size() == count + 1;
    const auto legAt = [&legs](int index) {
        return legs.isEmpty() ? nullptr : &legs.at(std::min<qsizetype>(index, legs.size() - 1));
    };
    int first = 0;
    int leg = 0;
    for (int i = 1; i <= count; ++i) {
        if (m_segments.at(i - 1).legStart) {
            addLeg(first, i - 1, legAt(leg++), clocks ? times : QList<qint64>());
            first = i;
        }
    }
    addLeg(first, count, legAt(leg), clocks ? times : QList<qint64>());
    shareGrowth(framesPerPoint);
}

void FramePlan::addLeg(int first, int last, const RouteLeg *attributes, const QList<qint64> &times)
{
    Leg leg;
    leg.first = first;
    leg.last = last;
    RouteLeg options;
    if (m_options.marker == AnimationOptions::Marker::Car)
        options.vehicle = RouteLeg::Vehicle::Car;
    leg.vehicle = vehicleIndex(attributes ? *attributes : options);
    leg.pause = attributes ? attributes->pauseFrames(m_options.fps) : 0;
    leg.lengths.push_back(0);
    for (int i = first + 1; i <= last; ++i) {
        const RouteSegment &segment = m_segments.at(i - 1);
        if (segment.drawn)
            leg.moves.push_back(i);
        leg.lengths.push_back(leg.lengths.back() + (segment.drawn ? segment.length() : 0));
    }
    if (!times.isEmpty()) {
        // Its own clock: a break takes no time, nor does the way from the leg before.
        std::vector<qint64> clock{0};
        bool forward = true;
        for (int i = first + 1; i <= last; ++i) {
            const qint64 spent = m_segments.at(i - 1).drawn ? times.at(i) - times.at(i - 1) : 0;
            forward = forward && spent >= 0;
            clock.push_back(clock.back() + spent);
        }
        if (forward && clock.back() > 0) {
            if (m_options.maxPause)
                clock = shortenPauses(clock, leg.lengths, *m_options.maxPause);
            // Pauses so short that nothing is left of the clock: the steady speed.
            if (clock.back() > 0)
                leg.times = std::move(clock);
        }
    }
    m_legs.push_back(std::move(leg));
}

int FramePlan::vehicleIndex(const RouteLeg &leg)
{
    if (leg.vehicle == RouteLeg::Vehicle::None)
        return -1;
    RouteLeg shown;
    shown.vehicle = leg.vehicle;
    shown.vehiclePicture = leg.vehiclePicture;
    shown.vehicleSize = leg.vehicleSize;
    shown.vehicleImage = leg.vehicleImage;
    const qsizetype known = m_vehicles.indexOf(shown);
    if (known >= 0)
        return int(known);
    m_vehicles << shown;
    return int(m_vehicles.size() - 1);
}

void FramePlan::shareGrowth(qint64 framesPerPoint)
{
    const bool batches = m_options.growth == AnimationOptions::Growth::Points;
    const auto pointsOf = [](const Leg &leg) { return double(leg.last - leg.first + 1); };
    const auto movesOf = [](const Leg &leg) { return double(leg.moves.size()); };
    // A smooth growth needs a segment to grow.
    const bool grows = batches || !m_segments.isEmpty();
    if (const std::optional<qint64> duration = m_options.durationFrames(); duration && grows) {
        // Shared by the pace over the whole journey, in whole frames: by the clocks when
        // every leg has one, by the lengths otherwise.
        const bool clocks = std::all_of(m_legs.cbegin(), m_legs.cend(), [](const Leg &leg) { return !leg.times.empty(); });
        const auto byPace = [&](const Leg &leg) {
            if (batches)
                return pointsOf(leg);
            switch (m_options.pace) {
            case AnimationOptions::Pace::Segment:
                return movesOf(leg);
            case AnimationOptions::Pace::Time:
                if (clocks)
                    return double(leg.times.back());
                break;
            case AnimationOptions::Pace::Speed:
                break;
            }
            return leg.lengths.back();
        };
        const auto weigh = [this](const auto &weightOf) {
            std::vector<double> weights;
            for (const Leg &leg : m_legs)
                weights.push_back(weightOf(leg));
            return weights;
        };
        const auto sum = [](const std::vector<double> &weights) {
            return std::accumulate(weights.cbegin(), weights.cend(), 0.0);
        };
        // A journey that never moves shares them by its moves, or by its points.
        std::vector<double> weights = weigh(byPace);
        if (sum(weights) <= 0)
            weights = weigh(movesOf);
        if (sum(weights) <= 0)
            weights = weigh(pointsOf);
        const double total = sum(weights);
        double before = 0;
        qint64 given = 0;
        for (size_t i = 0; i < m_legs.size(); ++i) {
            before += weights[i];
            const qint64 upTo = i + 1 == m_legs.size() ? *duration : std::llround(double(*duration) * before / total);
            m_legs[i].growth = upTo - given;
            given = upTo;
        }
    } else if (grows && framesPerPoint > 0) {
        for (Leg &leg : m_legs)
            leg.growth = qint64(batches ? pointsOf(leg) : movesOf(leg)) * framesPerPoint;
    }

    qint64 growth = 0;
    qint64 at = 0;
    for (size_t i = 0; i < m_legs.size(); ++i) {
        Leg &leg = m_legs[i];
        leg.start = at;
        growth += leg.growth;
        at += leg.growth + (i + 1 < m_legs.size() ? leg.pause : 0);
    }
    // Without growth, no pause either: the plan has no frame.
    m_growthCount = growth;
    m_animationCount = growth > 0 ? at : 0;
    m_lastPause = growth > 0 ? m_legs.back().pause : 0;
}

qint64 FramePlan::totalOf(qint64 animation, qint64 lastPause, const AnimationOptions &options)
{
    // Nothing to animate, nothing to hold.
    if (animation == 0)
        return 0;
    return options.holdStartFrames() + 2 * easeFramesOf(options) + animation + lastPause + options.holdEndFrames();
}

std::vector<FramePlan::Pause> FramePlan::pauses() const
{
    std::vector<Pause> pauses;
    if (m_animationCount == 0)
        return pauses;
    for (size_t i = 0; i + 1 < m_legs.size(); ++i) {
        if (m_legs[i].pause > 0)
            pauses.push_back({m_legs[i].start + m_legs[i].growth, m_legs[i].pause});
    }
    return pauses;
}

qint64 FramePlan::count() const
{
    return totalOf(m_animationCount, m_lastPause, m_options);
}

qint64 FramePlan::countOf(const QList<RoutePoint> &points, const QList<RouteLeg> &legs,
                          const AnimationOptions &options, qint64 framesPerPoint)
{
    const bool batches = options.growth == AnimationOptions::Growth::Points;
    // A smooth growth needs a segment to grow.
    if (points.isEmpty() || (!batches && points.size() < 2))
        return 0;
    // The points or the moves (segments other than breaks), and the pauses of the legs
    // but the last.
    qint64 counted = 0;
    qint64 pauses = 0;
    qint64 lastPause = 0;
    qsizetype leg = -1;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i == 0 || points.at(i).leg != points.at(i - 1).leg) {
            pauses += lastPause;
            ++leg;
            lastPause = leg < legs.size() ? legs.at(leg).pauseFrames(options.fps) : 0;
        }
        counted += batches || (i > 0 && points.at(i).joins(points.at(i - 1))) ? 1 : 0;
    }
    const std::optional<qint64> duration = options.durationFrames();
    const qint64 growth = duration ? *duration : framesPerPoint > 0 ? counted * framesPerPoint : 0;
    return growth > 0 ? totalOf(growth + pauses, lastPause, options) : 0;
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
        return atPoint(m_legs.front(), 0);
    if (index - animationStart() >= m_animationCount)
        return atPoint(m_legs.back(), int(m_segments.size()));
    return animationFrame(index - animationStart());
}

qint64 FramePlan::arrivalFrame(int point) const
{
    // The head never goes back: the frames that have reached the point come after all
    // those that have not.
    qint64 low = 0;
    qint64 high = count();
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        if (frame(middle).wholeSegments >= point)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

qint64 FramePlan::lastGrowthFrame(int point) const
{
    const auto leg = std::find_if(m_legs.cbegin(), m_legs.cend(), [point](const Leg &each) { return point <= each.last; });
    const Leg &holding = leg == m_legs.cend() ? m_legs.back() : *leg;
    return animationStart() + holding.start + holding.growth - 1;
}

PlannedFrame FramePlan::animationFrame(qint64 index) const
{
    // The last leg starting at or before the frame: one whose growth and pause take no
    // frame starts where the next one does.
    const auto next = std::upper_bound(m_legs.cbegin(), m_legs.cend(), index,
                                       [](qint64 at, const Leg &leg) { return at < leg.start; });
    const Leg &leg = *(next - 1);
    const qint64 within = index - leg.start;
    // During its pause the head waits at its end.
    return within < leg.growth ? legFrame(leg, within + 1) : atPoint(leg, leg.last);
}

PlannedFrame FramePlan::legFrame(const Leg &leg, qint64 k) const
{
    // Frame k of N shows k / N of the leg, as the pace measures it.
    const qint64 total = leg.growth;
    if (m_options.growth == AnimationOptions::Growth::Points) {
        // Batch j of n (j from 0) gets floor((j + 1)N / n) - floor(jN / n) frames, so
        // frame k belongs to the batch j with jN < kn <= (j + 1)N; at N = n x "Frames",
        // batches of "Frames" frames each.
        const qint64 points = leg.last - leg.first + 1;
        return atPoint(leg, leg.first + int((k * points - 1) / total));
    }
    if (leg.moves.empty())
        return atPoint(leg, leg.last);

    if (m_options.pace == AnimationOptions::Pace::Segment) {
        // Each segment counts the same, breaks none: k / N of the way is k x S / N segments.
        const qint64 segments = qint64(leg.moves.size());
        const qint64 whole = k * segments / total;
        const qint64 rest = k * segments % total;
        if (rest != 0)
            return growing(leg, leg.moves[size_t(whole)] - 1, double(rest) / double(total));
        // Across the breaks after it, the head jumps on arrival.
        int reached = whole == 0 ? leg.first : leg.moves[size_t(whole - 1)];
        while (reached < leg.last && !m_segments.at(reached).drawn)
            ++reached;
        return atPoint(leg, reached);
    }

    // Steady speed: frame k of N puts the head at k / N of the leg's length; by time,
    // where the track was at k / N of its duration (a stop makes the head wait).
    if (k == total)
        return atPoint(leg, leg.last);
    const double share = double(k) / double(total);
    if (!leg.times.empty()) {
        return reaching(leg, leg.times, double(leg.times.back()) * share,
                        [&leg](int whole) { return double(leg.times[whole + 1] - leg.times[whole]); });
    }
    return reaching(leg, leg.lengths, leg.lengths.back() * share,
                    [this, &leg](int whole) { return m_segments[leg.first + whole].length(); });
}

template<typename Mark, typename Span>
PlannedFrame FramePlan::reaching(const Leg &leg, const std::vector<Mark> &marks, double reached, Span span) const
{
    // A break spans nothing: the head passes it on arrival.
    const double tolerance = double(marks.back()) * 1e-12;
    const int whole = int(std::upper_bound(marks.begin(), marks.end(), reached + tolerance,
                                           [](double value, Mark mark) { return value < double(mark); })
                          - marks.begin()) - 1;
    if (leg.first + whole >= leg.last)
        return atPoint(leg, leg.last);
    const double partial = (reached - double(marks[whole])) / span(whole);
    return partial <= 0 ? atPoint(leg, leg.first + whole) : growing(leg, leg.first + whole, partial);
}

PlannedFrame FramePlan::atPoint(const Leg &leg, int whole) const
{
    PlannedFrame frame;
    frame.wholeSegments = whole;
    frame.vehicle = leg.vehicle;
    frame.head = m_ends[whole];
    // At the start the marker already faces the first segment.
    frame.heading = whole == 0 ? m_departure : m_headings[std::min<int>(whole, int(m_headings.size()) - 1)];
    return frame;
}

PlannedFrame FramePlan::growing(const Leg &leg, int whole, double partial) const
{
    PlannedFrame frame = atPoint(leg, whole);
    const RouteSegment &segment = m_segments[whole];
    frame.partial = partial;
    const LinePath path = segment.path();
    frame.head = path.at(partial);
    // On an arc the head turns with the curve.
    frame.heading = path.straight() ? m_headings[whole + 1] : path.heading(partial);
    return frame;
}
