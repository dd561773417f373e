#include "sequence/CameraPath.h"

#include "platform/BothCores.h"
#include "sequence/FramePlan.h"
#include "sequence/PathProgramme.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace {

// How far the head may stand from the frame's centre, as a part of half the frame:
// the safe area leaves a tenth of the frame free at each edge.
constexpr double safeReach = 0.8;
// A head that moves more than this part of the frame's width in one frame has jumped
// (growth by points, a break, legs far apart) or goes faster than a camera can follow:
// the camera cuts there.
constexpr double cutStep = 0.25;
// The largest second difference of the camera's centre, as a part of the frame's width,
// while the head crosses at most slowPace of the width a frame.
constexpr double steadyAcceleration = 0.002;
constexpr double slowPace = 0.02;
// A leg that starts within this part of the frame's width from where the one before
// ends is followed as it sets off, with no travel during the pause.
constexpr double nearby = 0.2;
// The time, in seconds, over which the automatic zoom's changes start and stop.
constexpr double zoomSmoothing = 2;

// From 0 to 1 as t goes from 0 to 1, starting and stopping with no speed.
double gently(double t)
{
    return t * t * (3 - 2 * t);
}

// The centres on one axis that keep a frame, half wide, within low to high; the one
// that centres it there when it is the wider.
std::pair<double, double> within(double half, double low, double high)
{
    if (2 * half <= high - low)
        return {low + half, high - half};
    return {(low + high) / 2, (low + high) / 2};
}

// The farthest zoom at which a picture of that size covers the frame.
double coveringZoom(const QSize &picture, const QSize &frame)
{
    return std::max(double(frame.width()) / picture.width(), double(frame.height()) / picture.height());
}

// The shot's centre moved as little as keeps a frame of that size within the picture,
// or the picture centred in it on an axis where the frame is the wider.
QPointF keptOn(const Shot &shot, const QSize &picture, const QSize &frame)
{
    const auto [left, right] = within(frame.width() / (2 * shot.zoom), 0, picture.width());
    const auto [top, bottom] = within(frame.height() / (2 * shot.zoom), 0, picture.height());
    return QPointF(std::clamp(shot.centre.x(), left, right), std::clamp(shot.centre.y(), top, bottom));
}

// The centres allowed for one axis of one frame: the head within the safe area, and the
// frame, half wide, within a picture of that extent (or the picture centred in the frame
// when the frame is the wider). Where both cannot hold, the picture's edge wins.
std::pair<double, double> allowed(double head, double half, double extent)
{
    const auto [edgeLow, edgeHigh] = within(half, 0, extent);
    const double low = std::max(head - safeReach * half, edgeLow);
    const double high = std::min(head + safeReach * half, edgeHigh);
    if (low <= high)
        return {low, high};
    const double edge = std::clamp(head, edgeLow, edgeHigh);
    return {edge, edge};
}

// The smallest rectangle that holds every point, its sides as they are.
struct Bounds
{
    double left = std::numeric_limits<double>::max();
    double top = left;
    double right = std::numeric_limits<double>::lowest();
    double bottom = right;

    QSizeF size() const { return {right - left, bottom - top}; }
};

Bounds boundsOf(const std::vector<QPointF> &points)
{
    Bounds bounds;
    for (const QPointF &point : points) {
        bounds.left = std::min(bounds.left, point.x());
        bounds.right = std::max(bounds.right, point.x());
        bounds.top = std::min(bounds.top, point.y());
        bounds.bottom = std::max(bounds.bottom, point.y());
    }
    return bounds;
}

// The zoom that fits an area of that size in the frame, decided by its sides that have
// an extent; none when neither has.
std::optional<double> fitting(const QSizeF &area, const QSize &frame)
{
    double zoom = std::numeric_limits<double>::max();
    if (area.width() > 0)
        zoom = frame.width() / area.width();
    if (area.height() > 0)
        zoom = std::min(zoom, frame.height() / area.height());
    if (area.width() > 0 || area.height() > 0)
        return zoom;
    return std::nullopt;
}

// The largest of values over the frames from i - reach to i + reach.
std::vector<double> runningMaximum(const std::vector<double> &values, qint64 reach)
{
    const qint64 n = qint64(values.size());
    std::vector<double> maximum(values.size());
    for (qint64 i = 0; i < n; ++i) {
        const auto from = values.begin() + std::max<qint64>(0, i - reach);
        const auto to = values.begin() + std::min(n, i + reach + 1);
        maximum[size_t(i)] = *std::max_element(from, to);
    }
    return maximum;
}

}

QTransform Shot::toFrame(const QSize &frame) const
{
    QTransform transform;
    transform.translate(frame.width() / 2.0, frame.height() / 2.0);
    transform.scale(zoom, zoom);
    transform.translate(-centre.x(), -centre.y());
    return transform;
}

QRectF Shot::shown(const QSize &frame) const
{
    const QSizeF size(frame.width() / zoom, frame.height() / zoom);
    return QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size);
}

CameraPath::CameraPath(const FramePlan &plan, const QSize &picture, const CameraOptions &options, int fps)
{
    switch (options.mode) {
    case CameraOptions::Mode::Whole:
        m_shots.push_back(wholeView(picture, options.size));
        break;
    case CameraOptions::Mode::Route:
        m_shots.push_back(routeViewOn(plan.extent(), picture, options.size));
        break;
    case CameraOptions::Mode::Follow:
        follow(plan, picture, options, fps);
        break;
    }
}

const Shot &CameraPath::shot(qint64 frame) const
{
    return m_shots[size_t(std::clamp<qint64>(frame - m_first, 0, qint64(m_shots.size()) - 1))];
}

void CameraPath::follow(const FramePlan &plan, const QSize &picture, const CameraOptions &options, int fps)
{
    const qint64 count = plan.animationCount();
    if (count <= 0) {
        m_shots.push_back(routeViewOn(plan.extent(), picture, options.size));
        return;
    }
    // The head from where it waits before the animation (its first frame has moved on)
    // to the end.
    std::vector<QPointF> head(static_cast<size_t>(count + 1));
    for (qint64 i = -1; i < count; ++i)
        head[size_t(i + 1)] = plan.frame(plan.animationStart() + i).head;
    const double frameWidth = options.size.width();
    const double narrowest = frameWidth / (options.automaticZoom ? options.autoZoom.high : options.zoom);
    // No farther than where the picture still covers the frame, unless it cannot even at
    // the closest zoom: the head then crosses the frame faster than asked.
    const double farthest = std::max(options.automaticZoom ? options.autoZoom.low : options.zoom,
                                     coveringZoom(picture, options.size));
    const double widest = std::max(narrowest, frameWidth / farthest);
    travelDuringPauses(plan, head, nearby * narrowest, cutStep * widest);

    const std::vector<double> zoom = zooms(head, options, fps, widest);
    std::vector<double> halfWidth(zoom.size()), halfHeight(zoom.size());
    for (size_t i = 0; i < zoom.size(); ++i) {
        halfWidth[i] = frameWidth / (2 * zoom[i]);
        halfHeight[i] = options.size.height() / (2 * zoom[i]);
    }
    const std::vector<Piece> pieces = piecesOf(head, halfWidth, options.smoothing * fps);
    // The two axes are planned at once, one on each core.
    std::vector<double> x, y;
    BothCores::splitRows(2, [&](int axis, int) {
        if (axis == 0)
            x = followAxis(head, &QPointF::x, halfWidth, picture.width(), pieces, options.smoothing * fps);
        else
            y = followAxis(head, &QPointF::y, halfHeight, picture.height(), pieces, options.smoothing * fps);
    });

    // The frame before the animation is a hold's or the last of the move in.
    const qint64 easing = plan.easeFrames();
    const Shot overview = routeViewOn(plan.extent(), picture, options.size);
    const Shot waiting {QPointF(x.front(), y.front()), zoom.front()};
    m_first = plan.animationStart() - easing;
    m_shots.reserve(size_t(count + 2 * easing + 1));
    if (easing > 0) {
        ease(overview, waiting, head.front(), easing, true, picture, options.size);
    } else {
        m_shots.push_back(waiting);
        --m_first;
    }
    for (qint64 i = 1; i <= count; ++i)
        m_shots.push_back({QPointF(x[size_t(i)], y[size_t(i)]), zoom[size_t(i)]});
    const Shot last {QPointF(x.back(), y.back()), zoom.back()};
    ease(last, overview, head.back(), easing, false, picture, options.size);
}

void CameraPath::travelDuringPauses(const FramePlan &plan, std::vector<QPointF> &head, double nearest,
                                    double fastest)
{
    // During a pause between legs the camera travels, starting and stopping gently, to
    // where the next leg starts, rather than cutting there when it begins: the head it
    // follows moves there while the one drawn waits. A pause too short for the camera
    // to travel that far keeps the cut; a leg that starts nearer than nearest needs no
    // travel, the camera following the head as it sets off again.
    for (const FramePlan::Pause &pause : plan.pauses()) {
        const size_t before = size_t(pause.first), after = size_t(pause.first + pause.count + 1);
        if (after >= head.size())
            continue;
        const QPointF from = head[before], to = head[after];
        // The gentle travel's fastest step is one and a half times its mean.
        const double distance = std::hypot(to.x() - from.x(), to.y() - from.y());
        if (distance < nearest || 1.5 * distance / double(pause.count + 1) > fastest)
            continue;
        for (qint64 j = 1; j <= pause.count; ++j)
            head[before + size_t(j)] = from + (to - from) * gently(double(j) / double(pause.count + 1));
    }
}

std::vector<double> CameraPath::zooms(const std::vector<QPointF> &head, const CameraOptions &options, int fps,
                                      double widest)
{
    if (!options.automaticZoom)
        return std::vector<double>(head.size(), options.zoom);
    // Planned as the picture width a frame shows, in which the head's speed on the frame
    // is a bound: width >= speed * fps / screenSpeed. A jump is no speed.
    const double frameWidth = options.size.width();
    const double narrowest = frameWidth / options.autoZoom.high;
    const size_t n = head.size();
    std::vector<double> step(n + 1, 0.0);
    for (size_t i = 1; i < n; ++i) {
        const double length = std::hypot(head[i].x() - head[i - 1].x(), head[i].y() - head[i - 1].y());
        step[i] = length > cutStep * widest ? 0 : length;
    }
    std::vector<double> need(n);
    for (size_t i = 0; i < n; ++i)
        need[i] = std::max(step[i], step[i + 1]) * fps / options.autoZoom.screenSpeed;
    // Half a second either side: a corner, where a frame's step is shorter, is no slowing down.
    need = runningMaximum(need, fps / 2);
    // Planned as the width's logarithm, in which a factor of 2 a second is a speed
    // limit: a fast stretch is seen coming and the zoom moves out before it begins.
    const double limit = 1.0 / fps;
    std::vector<double> lower(n), upper(n, std::log2(widest));
    for (size_t i = n; i-- > 0;) {
        lower[i] = std::log2(std::clamp(need[i], narrowest, widest));
        if (i + 1 < n)
            lower[i] = std::max(lower[i], lower[i + 1] - limit);
    }
    // Its distance to a target an octave closer than allowed, against its speed weighed
    // over tau frames: the pull puts it on its bound in a finite time, as soon as it may,
    // and its speed changes by at most the pull over tau^2 a frame. Higher differences
    // have no weight: with them the best path swings before it touches a bound, moving
    // in and out again.
    const double tau = zoomSmoothing * fps;
    std::vector<double> target(n);
    for (size_t i = 0; i < n; ++i)
        target[i] = lower[i] - 1;
    PathProgramme programme(lower, upper, target, {1, tau * tau, 0, 0});
    programme.limitSpeed(limit);
    std::vector<double> zoom = programme.solve();
    for (double &width : zoom)
        width = frameWidth / std::exp2(width);
    return zoom;
}

std::vector<CameraPath::Piece> CameraPath::piecesOf(const std::vector<QPointF> &head,
                                                    const std::vector<double> &halfWidth, double smoothing)
{
    // Cut where the head jumps, then in each piece the head's largest change of velocity
    // from frame to frame, starting and ending at rest, sets how fast the camera's may change.
    std::vector<Piece> pieces;
    const size_t n = head.size();
    size_t start = 0;
    for (size_t i = 1; i <= n; ++i) {
        if (i < n && std::hypot(head[i].x() - head[i - 1].x(), head[i].y() - head[i - 1].y())
                        <= cutStep * 2 * halfWidth[i])
            continue;
        Piece piece {start, i, 0};
        QPointF velocity;
        bool fast = false;
        for (size_t k = start; k < i; ++k) {
            const QPointF next = k + 1 < i ? head[k + 1] - head[k] : QPointF();
            piece.velocityChange = std::max(piece.velocityChange,
                                            std::hypot(next.x() - velocity.x(), next.y() - velocity.y()));
            fast = fast || std::hypot(next.x(), next.y()) > slowPace * 2 * halfWidth[k];
            velocity = next;
        }
        if (!fast || smoothing <= 0)
            piece.velocityChange = 0;
        pieces.push_back(piece);
        start = i;
    }
    return pieces;
}

std::vector<double> CameraPath::followAxis(const std::vector<QPointF> &head, qreal (QPointF::*axis)() const,
                                           const std::vector<double> &half, double extent,
                                           const std::vector<Piece> &pieces, double smoothing)
{
    const size_t n = head.size();
    std::vector<double> lower(n), upper(n), target(n), centre(n);
    for (size_t i = 0; i < n; ++i) {
        std::tie(lower[i], upper[i]) = allowed((head[i].*axis)(), half[i], extent);
        target[i] = std::clamp((head[i].*axis)(), lower[i], upper[i]);
    }
    if (smoothing <= 0)
        return target;
    // Smoothing, in frames, weighs each difference by as many frames as its order:
    // the path's distance to the head counts least, its changes of acceleration most.
    const PathProgramme::Weights weights {1 / (smoothing * smoothing), 1 / smoothing, 1, smoothing};
    for (const Piece &piece : pieces) {
        const auto from = std::ptrdiff_t(piece.first), to = std::ptrdiff_t(piece.end);
        PathProgramme programme({lower.begin() + from, lower.begin() + to}, {upper.begin() + from, upper.begin() + to},
                                {target.begin() + from, target.begin() + to}, weights);
        std::vector<double> limit;
        for (size_t k = piece.first; k < piece.end; ++k)
            limit.push_back(steadyAcceleration * 2 * half[k] + 2 * piece.velocityChange / smoothing);
        programme.limitAcceleration(limit);
        const std::vector<double> planned = programme.solve();
        std::copy(planned.begin(), planned.end(), centre.begin() + from);
    }
    return centre;
}

void CameraPath::ease(const Shot &from, const Shot &to, const QPointF &head, qint64 frames, bool includeFrom,
                      const QSize &picture, const QSize &frame)
{
    // The head's offset from the frame's centre, in frame pixels, moves in a straight
    // line while the zoom changes geometrically; both start and stop gently.
    const QPointF fromOffset = (head - from.centre) * from.zoom, toOffset = (head - to.centre) * to.zoom;
    // Between two shots on the picture the move could swing out past its edge: each
    // frame is kept on it, but for as much as the ends themselves stand off it.
    const QPointF fromOff = from.centre - keptOn(from, picture, frame);
    const QPointF toOff = to.centre - keptOn(to, picture, frame);
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(includeFrom ? i : i + 1) / double(frames);
        const double s = gently(t);
        const double zoom = std::exp(std::log(from.zoom) * (1 - s) + std::log(to.zoom) * s);
        const QPointF offset = fromOffset * (1 - s) + toOffset * s;
        m_shots.push_back({keptOn({head - offset / zoom, zoom}, picture, frame) + fromOff * (1 - s) + toOff * s, zoom});
    }
}

Shot CameraPath::wholeView(const QSize &picture, const QSize &frame)
{
    Shot shot;
    shot.centre = QPointF(picture.width() / 2.0, picture.height() / 2.0);
    if (!picture.isEmpty())
        shot.zoom = std::min(double(frame.width()) / picture.width(),
                             double(frame.height()) / picture.height());
    return shot;
}

Shot CameraPath::routeView(const std::vector<QPointF> &points, const QSize &frame)
{
    Shot shot;
    if (points.empty())
        return shot;
    const Bounds bounds = boundsOf(points);
    shot.centre = QPointF((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    // A side with no extent leaves the other to decide; a route that stays on one
    // point is shown at its own size.
    if (const std::optional<double> zoom = fitting(bounds.size() * 1.2, frame))
        shot.zoom = std::clamp(*zoom, CameraOptions::minZoom, CameraOptions::maxZoom);
    return shot;
}

Shot CameraPath::routeViewOn(const std::vector<QPointF> &points, const QSize &picture, const QSize &frame)
{
    Shot shot = routeView(points, frame);
    if (points.empty() || picture.isEmpty())
        return shot;
    // The margin gives way to the picture: closer, as far as the picture then covers
    // the frame, if the route's bounds still fit. Otherwise the picture cannot cover it
    // and the view keeps its margin.
    const Bounds bounds = boundsOf(points);
    const double covering = coveringZoom(picture, frame);
    const double tightest = std::min(fitting(bounds.size(), frame).value_or(CameraOptions::maxZoom),
                                     CameraOptions::maxZoom);
    if (shot.zoom < covering && covering <= tightest)
        shot.zoom = covering;
    // Then moved onto the picture, the route kept whole.
    const QPointF kept = keptOn(shot, picture, frame);
    const auto whole = [](double at, double half, double low, double high) {
        return high - low <= 2 * half ? std::clamp(at, high - half, low + half) : at;
    };
    shot.centre = QPointF(whole(kept.x(), frame.width() / (2 * shot.zoom), bounds.left, bounds.right),
                          whole(kept.y(), frame.height() / (2 * shot.zoom), bounds.top, bounds.bottom));
    return shot;
}
