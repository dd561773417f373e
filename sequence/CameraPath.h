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
// from the whole route: a camera that follows takes the smoothest path that keeps the
// head within the frame's middle four fifths (unless the frame stands against the
// picture's edge), its zoom fixed or following the head's pace, at rest at either end
// of the animation and cutting only where the head jumps. With an overview it moves in
// from the route's view, and back out.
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
    // That view on a picture of that size: moved within it, closer if need be, where the
    // picture can cover the frame without the route's bounds leaving it; the picture
    // centred where the frame is the wider.
    static Shot routeViewOn(const std::vector<QPointF> &points, const QSize &picture, const QSize &frame);

private:
    // Frames from first to end - 1 of the head's path that the camera follows without
    // a cut; velocityChange: the head's largest change of velocity from one frame to
    // the next when it moves fast, else 0.
    struct Piece
    {
        size_t first = 0;
        size_t end = 0;
        double velocityChange = 0;
    };

    void follow(const FramePlan &plan, const QSize &picture, const CameraOptions &options, int fps);
    static void travelDuringPauses(const FramePlan &plan, std::vector<QPointF> &head, double nearest,
                                   double fastest);
    // Each frame's zoom: the options' own, or planned from the head's pace, showing at
    // most widest picture pixels across.
    static std::vector<double> zooms(const std::vector<QPointF> &head, const CameraOptions &options, int fps,
                                     double widest);
    static std::vector<Piece> piecesOf(const std::vector<QPointF> &head, const std::vector<double> &halfWidth,
                                       double smoothing);
    // One axis of the camera's centre, planned piece by piece; half: half the frame's
    // extent on that axis, in picture pixels, at each frame.
    static std::vector<double> followAxis(const std::vector<QPointF> &head, qreal (QPointF::*axis)() const,
                                          const std::vector<double> &half, double extent,
                                          const std::vector<Piece> &pieces, double smoothing);
    // Moves from one shot to another with the head standing at head, on the head's
    // place in the frame, the zoom changing by the same ratio each step.
    // includeFrom: the first frame is from itself (moving in); else the last is to (out).
    // Frames of size frame on a picture of size picture.
    void ease(const Shot &from, const Shot &to, const QPointF &head, qint64 frames, bool includeFrom,
              const QSize &picture, const QSize &frame);

    // From the first frame that may move on; the frames before and after the stored
    // ones hold the first and the last.
    std::vector<Shot> m_shots;
    qint64 m_first = 0;
};
