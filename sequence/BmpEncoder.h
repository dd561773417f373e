#pragma once

#include <QByteArray>

class QImage;

// Uncompressed 24-bit BMP files, the form video editors import without fuss.
namespace BmpEncoder {

// Writes the whole file into bytes. Reusing the same array for pictures of one size
// costs no new memory: frames are large, and fresh memory is slow to touch.
void encode(const QImage &picture, QByteArray &bytes);

}
