#pragma once

#include "platform/Canvas.h"
#include "platform/PicturePyramid.h"

#include <QImage>
#include <QPointF>
#include <QRgb>

struct RowKernels;

// Draws a picture as a camera sees it, at any zoom and at fractional positions:
// smoothed between pixels when moved by part of a pixel, enlarged with a cubic filter
// (Catmull-Rom) that keeps the detail sharp, and read from the reduced copy just
// larger than what shows when made smaller, so that it never shimmers. The reduced
// copies are made once, when first needed.
class PictureResampler
{
public:
    // Portable: without the vector instructions, which give the same bytes faster.
    enum class Instructions { Fastest, Portable };

    explicit PictureResampler(const QImage &picture, Instructions instructions = Instructions::Fastest);

    // Fills frame (32-bit) with the picture seen with centre at the frame's centre,
    // zoom frame pixels per picture pixel; background where the picture does not reach.
    void draw(QImage &frame, const QPointF &centre, double zoom, QRgb background);

private:
    Canvas m_picture;
    PicturePyramid m_pyramid;
    const RowKernels &m_kernels;
};
