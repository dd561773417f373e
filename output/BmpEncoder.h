#pragma once

#include <QByteArray>

#include <functional>

class QImage;
class QRect;
class QSize;

// Uncompressed 24-bit BMP files, the form video editors import without fuss.
namespace BmpEncoder {

// The size of the file of a picture of that size.
qsizetype fileSize(const QSize &size);

// Writes the whole file into bytes. Reusing the same array for pictures of one size
// costs no new memory: frames are large, and fresh memory is slow to touch. The file
// is made from its start on: ready(n), when given, is told after each band of rows
// that its first n bytes are final, so that another thread can write them out while
// the rest is encoded. Its last call gives the whole size.
void encode(const QImage &picture, QByteArray &bytes,
            const std::function<void(qsizetype)> &ready = std::function<void(qsizetype)>());

// Encodes only the pixels of area again, into bytes that already hold the file of a
// picture of the same size: a step of a run changes a small part of a big picture.
// The picture must be RGB32.
void update(const QImage &picture, const QRect &area, QByteArray &bytes);

// The same in two halves, for a writer that encodes a change while the file before is
// still being written from bytes: the pixels of area (inside the RGB32 picture) as the
// file has them, row after row; then those rows put into bytes, the file of a picture
// of size.
QByteArray encodeArea(const QImage &picture, const QRect &area);
void putArea(const QByteArray &rows, const QRect &area, const QSize &size, QByteArray &bytes);

}
