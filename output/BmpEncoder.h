#pragma once

#include <QByteArray>

class QImage;
class QRect;
class QSize;

// Uncompressed 24-bit BMP files, the form video editors import without fuss.
namespace BmpEncoder {

// The size of the file of a picture of that size.
qsizetype fileSize(const QSize &size);

// Writes the whole file into bytes. Reusing the same array for pictures of one size
// costs no new memory: frames are large, and fresh memory is slow to touch.
void encode(const QImage &picture, QByteArray &bytes);

// The same in bands of rows, for threads that share a whole frame's work and write its
// file while it is made: start() sizes bytes and writes the header; encodeBand() then
// makes band b of bandCount(), in any order and on any thread, after which the file's
// bytes are final from bandEnd(b - 1) (0 for the first band) to bandEnd(b). The
// picture must be RGB32.
void start(const QImage &picture, QByteArray &bytes);
int bandCount(const QSize &size);
qsizetype bandEnd(const QSize &size, int band);
void encodeBand(const QImage &picture, int band, QByteArray &bytes);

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
