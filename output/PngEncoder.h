#pragma once

#include <QByteArray>

class QImage;

// Lossless PNG files, 8 bits a channel: RGB for an opaque picture, RGBA with straight
// (not premultiplied) alpha for one with an alpha channel. Safe from any thread.
//
// The pictures of Qt's own PNG writer, pixel for pixel, several times faster: rows
// filtered as libpng chooses (Average aside) by loops the compiler vectorizes, and
// compressed by libdeflate at one of its fastest levels, whose files come out no larger
// than zlib's at its fastest.
namespace PngEncoder {

// Empty when the picture is null or memory runs out.
QByteArray encode(const QImage &picture);

}
