#include "sequence/CameraPath.h"

#include "sequence/FramePlan.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far the head may stand from the frame's centre, as a part of half the frame:
// the safe area leaves a tenth of the frame free at each edge.
constexpr double safeReach = 0.8;
// Where a path that strays is held to before it is smoothed again, well inside the
// safe area: the smoothing rounds the corners of holding it, and takes it out as much
// as a third of half a frame for a head that crosses a fiftieth of it each frame.
constexpr double heldReach = 0.45;
// The smoothing after holding it, in frames: enough to round a corner such a head
// takes, or its start, gently.
constexpr double roundingFrames = 10;
constexpr int holdings = 3;

// Index i of a sequence of n values mirrored at both ends (the end values not
// repeated), as if the head came back the way it went: the mean of a window then
// comes to rest at either end instead of being dragged by one side only.
qint64 mirrored(qint64 i, qint64 n)
{
    if (n == 1)
        return 0;
    const qint64 period = 2 * (n - 1);
    i %= period;
    if (i < 0)
        i += period;
    return i < n ? i : period - i;
}

// Three moving means in a row: close to a Gaussian of that deviation in frames,
// centred, at a cost that does not grow with it.
void smooth(std::vector<double> &values, double deviation)
{
    // A mean over 2r + 1 values has a variance of ((2r + 1)^2 - 1) / 12; three of them, thrice that.
    const qint64 r = std::llround((std::sqrt(4 * deviation * deviation + 1) - 1) / 2);
    if (r <= 0 || values.size() < 2)
        return;
    const qint64 n = qint64(values.size());
    std::vector<double> smoothed(values.size());
    for (int pass = 0; pass < 3; ++pass) {
        double sum = 0;
        for (qint64 j = -r; j <= r; ++j)
            sum += values[size_t(mirrored(j, n))];
        for (qint64 i = 0; i < n; ++i) {
            smoothed[size_t(i)] = sum / double(2 * r + 1);
            sum += values[size_t(mirrored(i + r + 1, n))] - values[size_t(mirrored(i - r, n))];
        }
        values.swap(smoothed);
    }
}

// The centre nearest to centre whose frame, half wide, stays on a picture of that
// extent; the picture's middle when it is narrower than the frame.
double onPicture(double centre, double half, double extent)
{
    return extent >= 2 * half ? std::clamp(centre, half, extent - half) : extent / 2;
}

// One axis of a camera following the head: smoothed, held near the head where it
// strays and smoothed again a little, then held to the safe area and to the picture.
// From 0 to 1 as t goes from 0 to 1, starting and stopping with no speed.
double gently(double t)
{
    return t * t * (3 - 2 * t);
}

std::vector<double> followAxis(const std::vector<double> &head, double deviation, double half, double extent)
{
    std::vector<double> centre(head.size());
    std::transform(head.begin(), head.end(), centre.begin(),
                   [&](double at) { return onPicture(at, half, extent); });
    smooth(centre, deviation);
    const auto holdWithin = [&](double reach) {
        for (size_t i = 0; i < head.size(); ++i)
            centre[i] = std::clamp(centre[i], head[i] - reach * half, head[i] + reach * half);
    };
    for (int round = 0; round < holdings; ++round) {
        holdWithin(heldReach);
        smooth(centre, std::min(deviation, roundingFrames));
    }
    holdWithin(safeReach);
    for (double &at : centre)
        at = onPicture(at, half, extent);
    return centre;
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
        m_shots.push_back(routeView(plan.extent(), options.size));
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
        m_shots.push_back(routeView(plan.extent(), options.size));
        return;
    }
    // The head from where it waits before the animation (its first frame has moved on)
    // to the end.
    std::vector<double> headX(static_cast<size_t>(count + 1)), headY(static_cast<size_t>(count + 1));
    for (qint64 i = -1; i < count; ++i) {
        const QPointF head = plan.frame(plan.animationStart() + i).head;
        headX[size_t(i + 1)] = head.x();
        headY[size_t(i + 1)] = head.y();
    }
    // During a pause between legs the camera travels, starting and stopping gently, to
    // where the next leg starts, rather than cutting there when it begins: the head it
    // follows moves there while the one drawn waits.
    for (const FramePlan::Pause &pause : plan.pauses()) {
        const size_t before = size_t(pause.first), after = size_t(pause.first + pause.count + 1);
        if (after >= headX.size())
            continue;
        for (qint64 j = 1; j <= pause.count; ++j) {
            const double s = gently(double(j) / double(pause.count + 1));
            headX[before + size_t(j)] = headX[before] + (headX[after] - headX[before]) * s;
            headY[before + size_t(j)] = headY[before] + (headY[after] - headY[before]) * s;
        }
    }
    const double zoom = options.zoom, deviation = options.smoothing * fps;
    const std::vector<double> x = followAxis(headX, deviation, options.size.width() / (2 * zoom),
                                             picture.width());
    const std::vector<double> y = followAxis(headY, deviation, options.size.height() / (2 * zoom),
                                             picture.height());

    // The frame before the animation is a hold's or the last of the move in.
    const qint64 easing = plan.easeFrames();
    const Shot overview = routeView(plan.extent(), options.size);
    const Shot waiting {QPointF(x.front(), y.front()), zoom};
    m_first = plan.animationStart() - easing;
    m_shots.reserve(size_t(count + 2 * easing + 1));
    if (easing > 0) {
        ease(overview, waiting, QPointF(headX.front(), headY.front()), easing, true);
    } else {
        m_shots.push_back(waiting);
        --m_first;
    }
    for (qint64 i = 1; i <= count; ++i)
        m_shots.push_back({QPointF(x[size_t(i)], y[size_t(i)]), zoom});
    const Shot last {QPointF(x.back(), y.back()), zoom};
    ease(last, overview, QPointF(headX.back(), headY.back()), easing, false);
}

void CameraPath::ease(const Shot &from, const Shot &to, const QPointF &head, qint64 frames, bool includeFrom)
{
    // The head's offset from the frame's centre, in frame pixels, moves in a straight
    // line while the zoom changes geometrically; both start and stop gently.
    const QPointF fromOffset = (head - from.centre) * from.zoom, toOffset = (head - to.centre) * to.zoom;
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(includeFrom ? i : i + 1) / double(frames);
        const double s = gently(t);
        const double zoom = std::exp(std::log(from.zoom) * (1 - s) + std::log(to.zoom) * s);
        const QPointF offset = fromOffset * (1 - s) + toOffset * s;
        m_shots.push_back({head - offset / zoom, zoom});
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
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    for (const QPointF &point : points) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    Shot shot;
    if (points.empty())
        return shot;
    shot.centre = QPointF((left + right) / 2, (top + bottom) / 2);
    // A side with no extent leaves the other to decide; a route that stays on one
    // point is shown at its own size.
    const double width = (right - left) * 1.2, height = (bottom - top) * 1.2;
    double zoom = std::numeric_limits<double>::max();
    if (width > 0)
        zoom = frame.width() / width;
    if (height > 0)
        zoom = std::min(zoom, frame.height() / height);
    if (width > 0 || height > 0)
        shot.zoom = std::clamp(zoom, CameraOptions::minZoom, CameraOptions::maxZoom);
    return shot;
}
