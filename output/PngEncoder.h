#pragma once

#include <QByteArray>

class QImage;

// Lossless PNG files, 8 bits a channel: RGB for an opaque picture, RGBA with straight
// (not premultiplied) alpha for one with an alpha channel. Safe from any thread.
namespace PngEncoder {

QByteArray encode(const QImage &picture);

}
