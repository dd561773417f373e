#include "sequence/CameraPath.h"

#include "sequence/FramePlan.h"

#include <QRectF>

#include <algorithm>
#include <limits>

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

CameraPath::CameraPath(const FramePlan &plan, const QSize &picture, const CameraOptions &options)
{
    switch (options.mode) {
    case CameraOptions::Mode::Whole:
        m_shots.push_back(wholeView(picture, options.size));
        break;
    case CameraOptions::Mode::Route:
    case CameraOptions::Mode::Follow:
        m_shots.push_back(routeView(plan.ends(), options.size));
        break;
    }
}

const Shot &CameraPath::shot(qint64 frame) const
{
    return m_shots[size_t(std::clamp<qint64>(frame, 0, qint64(m_shots.size()) - 1))];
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
