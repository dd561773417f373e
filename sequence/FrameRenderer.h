#pragma once

#include "sequence/FramePlan.h"
#include "sequence/LabelLayer.h"
#include "sequence/VehicleMarkers.h"

#include <QImage>
#include <QRect>

#include <optional>

class Canvas;
class FrameLabels;
class QPainter;

// Makes the pictures of a plan's frames on the canvas. Whole segments go onto it as
// the route's drawing, the names of places over them; the growing piece and the vehicle
// go on as its overlay, taken off again before the next frame, so that nothing of them
// stays behind. Frames have the map's size: the vehicles are drawn at their own size in
// its pixels.
class FrameRenderer
{
public:
    // The canvas is cleared by the caller before the first frame. labels: the names of
    // places, made for frames of the canvas's size; none when null.
    FrameRenderer(Canvas &canvas, const FramePlan &plan, const FrameLabels *labels = nullptr);

    // Makes the frame and returns the area where it differs from the frame before (all of
    // it for the first); an empty area means the same picture again.
    QRect render(const PlannedFrame &frame);
    // The same for frame index of the plan, with the names it shows.
    QRect render(qint64 index);
    // The frame made last: the canvas's image, until finish().
    const QImage &frame() const;

    // Takes the overlay and the names off the canvas; with wholeRoute, draws the segments
    // no frame has drawn yet, so the route ends whole on the canvas.
    void finish(bool wholeRoute);

private:
    // index: the frame's among the plan's, for its names.
    QRect render(const PlannedFrame &frame, std::optional<qint64> index);
    QRect drawWholeSegments(int count);
    QRect drawOverlay(const PlannedFrame &frame);

    Canvas &m_canvas;
    const FramePlan &m_plan;
    VehicleMarkers m_vehicles;
    std::optional<LabelLayer> m_labels;
    int m_drawn = 0;
    bool m_first = true;
    PlannedFrame m_last;
};
