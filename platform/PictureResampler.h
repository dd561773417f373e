#pragma once

#include "platform/Canvas.h"
#include "platform/PicturePyramid.h"

#include <QImage>
#include <QPointF>
#include <QRgb>

// Draws a picture as a camera sees it, at any zoom and at fractional positions:
// smoothed between pixels when enlarged or moved by part of a pixel, and read from the
// reduced copy just larger than what shows when made smaller, so that it never
// shimmers. The reduced copies are made once, when first needed.
class PictureResampler
{
public:
    explicit PictureResampler(const QImage &picture);

    // Fills frame (32-bit) with the picture seen with centre at the frame's centre,
    // zoom frame pixels per picture pixel; background where the picture does not reach.
    void draw(QImage &frame, const QPointF &centre, double zoom, QRgb background);

private:
    Canvas m_picture;
    PicturePyramid m_pyramid;
};
