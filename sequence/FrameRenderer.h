#pragma once

#include "sequence/FramePlan.h"

#include <QImage>
#include <QRect>

class Canvas;

// Makes the pictures of a plan's frames. Whole segments go onto the canvas, as the
// route's drawing; the growing piece and the marker go only onto the frame, so that
// nothing of them stays behind.
class FrameRenderer
{
public:
    // The canvas is cleared by the caller before the first frame.
    FrameRenderer(Canvas &canvas, const FramePlan &plan);

    // Makes the frame and returns the area where it differs from the frame before (all of
    // it for the first); an empty area means the same picture again.
    QRect render(const PlannedFrame &frame);
    const QImage &frame() const { return m_frame; }

    // Draws the segments no frame has drawn yet, so the route ends whole on the canvas.
    void finishRoute();

    // The marker with its centre on head, facing heading (degrees, y down) and never
    // upside down; returns the area it covers.
    static QRect drawMarker(QImage &image, const QImage &marker, const QPointF &head, double heading);

private:
    QRect drawWholeSegments(int count);

    Canvas &m_canvas;
    const FramePlan &m_plan;
    const QImage m_marker;
    int m_drawn = 0;
    bool m_first = true;
    PlannedFrame m_last;
    QImage m_frame;
    // What only the last frame holds: the growing piece and the marker.
    QRect m_overlay;
};
