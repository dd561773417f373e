#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Picture files assembled byte by byte, so that tests and fuzzing seeds can hold
// exactly the header fields and segments a decoder must cope with, hostile ones
// included.
class HandMadePicture
{
public:
    enum class Rows { BottomUp, TopDown };

    // An uncompressed BMP: 1 and 8 bits per pixel through a grey palette, 24 and 32
    // as they are. Top-down rows are stored with a negative height.
    static QByteArray bmp(const QImage &image, int bitsPerPixel, Rows rows = Rows::BottomUp);

    // A BMP of 16 or 32 bits per pixel whose channels sit where the masks say.
    static QByteArray bitfieldsBmp(const QImage &image, int bitsPerPixel,
                                   quint32 red, quint32 green, quint32 blue);

    // Overwrites the size a BMP's header claims, leaving its pixel data as it was.
    static void claimBmpSize(QByteArray &bmp, qint32 width, qint32 height);

    // A JPEG as Qt's writer makes it, baseline or progressive.
    static QByteArray jpeg(const QImage &image, bool progressive);

    // A mid-grey progressive JPEG of one component: a DC scan, then AC scans that
    // each code every block, so each one costs a decoder a pass over the picture.
    static QByteArray progressiveJpeg(const QSize &size, int acScans);
};
