#pragma once

#include <QRect>

#include <cstdint>

class QImage;

// A picture's pixels in the Y'CbCr a video stores: BT.709 matrix, limited range, as the
// videos are tagged. Only an area of the picture is converted, into planes that keep the
// rest from the frames before: a step of a run changes a small part of a big picture.
// No dependency on FFmpeg, whose frames simply hold such planes.
namespace YuvConversion {

struct Planes
{
    // Y, Cb, Cr and, for 4:4:4 with alpha, A.
    uint8_t *data[4] = {};
    int stride[4] = {};
    // The planes' luma size: the picture's, or for 4:2:0 one more column or row where
    // the picture's is odd.
    int width = 0;
    int height = 0;
};

// 8 bits, chroma halved both ways (each chroma sample from its 2 x 2 pixels). The area
// grows to even coordinates, and to the planes' last column or row when it reaches the
// picture's last: the planes' columns and rows past the picture repeat its edge.
// Pictures with alpha give their colours unpremultiplied, the alpha left out.
void toYuv420(const QImage &picture, const QRect &area, const Planes &planes);

// 10 bits in 16-bit little-endian samples, full chroma, and the alpha channel (straight,
// scaled to 10 bits; 1023 for an opaque picture).
void toYuva444p10(const QImage &picture, const QRect &area, const Planes &planes);

}
