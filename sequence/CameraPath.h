#pragma once

#include "sequence/CameraOptions.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <vector>

class FramePlan;

// What one frame shows of the picture: the picture point at the frame's centre, and
// frame pixels per picture pixel.
struct Shot
{
    QPointF centre;
    double zoom = 1;

    // From picture positions to positions in a frame of that size.
    QTransform toFrame(const QSize &frame) const;
    // The part of the picture a frame of that size shows.
    QRectF shown(const QSize &frame) const;
    bool operator==(const Shot &other) const { return centre == other.centre && zoom == other.zoom; }
    bool operator!=(const Shot &other) const { return !(*this == other); }
};

// Where the camera stands in every frame of a plan, worked out before the first frame
// from the whole route: a camera that follows looks ahead as much as behind, so it
// neither lags nor overshoots, comes to rest at either end of the animation, and keeps
// the head within the frame's middle four fifths unless it stands against the
// picture's edge. With an overview it moves in from the route's view, and back out.
class CameraPath
{
public:
    // fps: frames per second, which the options' durations are counted in.
    CameraPath(const FramePlan &plan, const QSize &picture, const CameraOptions &options, int fps);

    const Shot &shot(qint64 frame) const;

    // The whole picture fitted in the frame, centred.
    static Shot wholeView(const QSize &picture, const QSize &frame);
    // The route's bounds with a margin of a tenth of their size on each side, fitted.
    static Shot routeView(const std::vector<QPointF> &points, const QSize &frame);

private:
    void follow(const FramePlan &plan, const QSize &picture, const CameraOptions &options, int fps);
    // Moves from one shot to another with the head standing at head, on the head's
    // place in the frame, the zoom changing by the same ratio each step.
    // includeFrom: the first frame is from itself (moving in); else the last is to (out).
    void ease(const Shot &from, const Shot &to, const QPointF &head, qint64 frames, bool includeFrom);

    // From the first frame that may move on; the frames before and after the stored
    // ones hold the first and the last.
    std::vector<Shot> m_shots;
    qint64 m_first = 0;
};
