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

// Where the camera stands in every frame of a plan, worked out before the first frame.
class CameraPath
{
public:
    CameraPath(const FramePlan &plan, const QSize &picture, const CameraOptions &options);

    const Shot &shot(qint64 frame) const;

    // The whole picture fitted in the frame, centred.
    static Shot wholeView(const QSize &picture, const QSize &frame);
    // The route's bounds with a margin of a tenth of their size on each side, fitted.
    static Shot routeView(const std::vector<QPointF> &points, const QSize &frame);

private:
    std::vector<Shot> m_shots;
};
