/*
 * Ties one camera's plan, path, place names and renderer together. Members are built in
 * declaration order, so the path reads the stored copy of the plan, and the labels and the
 * renderer take the addresses of members already made.
 */
#include "sequence/ShotSequence.h"

ShotSequence::ShotSequence(const QImage &picture, const FramePlan &plan, const CameraOptions &camera, int fps,
                           const QList<RouteLabel> &labels, const QList<RoutePoint> &points)
    : m_plan(plan)
    , m_camera(camera)
    , m_fps(fps)
    , m_path(m_plan, picture.size(), camera, fps)
    , m_labels(labels, points, m_plan, fps, camera.size, &m_path)
    , m_shots(picture, m_plan, m_path, camera, &m_labels)
{
}

const QImage &ShotSequence::frame(qint64 index)
{
    m_shots.render(index);
    return m_shots.frame();
}

QRectF ShotSequence::shown(qint64 index) const
{
    return m_path.shot(index).shown(m_camera.size);
}
