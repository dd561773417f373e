#pragma once

#include "sequence/CameraOptions.h"
#include "sequence/CameraPath.h"
#include "sequence/FrameLabels.h"
#include "sequence/FramePlan.h"
#include "sequence/ShotRenderer.h"

#include <QImage>
#include <QRectF>

// The frames of a camera made on demand, in any order, as GO would write them: what
// "Aperçu" goes through, frame by frame or to any frame at all. The camera's path is
// worked out once; going back to a frame costs a frame from scratch.
class ShotSequence
{
public:
    // picture: the background the route is drawn over; labels: the names of places on
    // points, the route's.
    ShotSequence(const QImage &picture, const FramePlan &plan, const CameraOptions &camera, int fps,
                 const QList<RouteLabel> &labels, const QList<RoutePoint> &points);
    ShotSequence(const ShotSequence &) = delete;
    ShotSequence &operator=(const ShotSequence &) = delete;

    qint64 count() const { return m_plan.count(); }
    int fps() const { return m_fps; }
    // Makes frame index, from 0 to count() - 1; the picture stays until the next call.
    const QImage &frame(qint64 index);
    // The part of the picture that frame index shows.
    QRectF shown(qint64 index) const;

private:
    const FramePlan m_plan;
    const CameraOptions m_camera;
    const int m_fps;
    const CameraPath m_path;
    const FrameLabels m_labels;
    ShotRenderer m_shots;
};
