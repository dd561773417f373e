#include "output/BmpEncoder.h"

#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace {

constexpr int fileHeaderSize = 14;
constexpr int infoHeaderSize = 40;
constexpr int headerSize = fileHeaderSize + infoHeaderSize;

template<typename T>
void put(char *at, T value)
{
    qToLittleEndian(value, at);
}

// Rows of blue, green, red triples, each padded to a multiple of 4 bytes.
qsizetype rowBytesOf(int width)
{
    return (qsizetype(width) * 3 + 3) & ~qsizetype(3);
}

// Bands of about a megabyte: few enough to share out, small enough for the writing of
// a file to start early.
int bandRows(int width)
{
    return int(std::max<qsizetype>(1, (qsizetype(1) << 20) / rowBytesOf(width)));
}

// One row's pixels as blue, green, red triples. Each pixel but the last goes as a
// whole 32-bit word whose top byte the next pixel overwrites: faster than byte by
// byte, and no byte outside the row's part is touched.
void putRowByWords(const QRgb *source, int count, char *target)
{
    if (count <= 0)
        return;
    for (int x = 0; x + 1 < count; ++x, target += 3) {
        const quint32 word = qToLittleEndian(quint32(source[x]));
        std::memcpy(target, &word, sizeof word);
    }
    const QRgb last = source[count - 1];
    target[0] = char(qBlue(last));
    target[1] = char(qGreen(last));
    target[2] = char(qRed(last));
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Four pixels at a time with one byte shuffle, on the processors that have it (nearly
// every x86 one since 2008): a whole frame of a big map encodes in three quarters of
// the time. A store writes 16 bytes for 12: it goes only where two more pixels of the
// part follow, which then overwrite the 4 extra bytes.
__attribute__((target("ssse3"))) void putRowShuffled(const QRgb *source, int count, char *target)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= count; x += 4, target += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target), _mm_shuffle_epi8(pixels, order));
    }
    putRowByWords(source + x, count - x, target);
}

void putRow(const QRgb *source, int count, char *target)
{
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles)
        putRowShuffled(source, count, target);
    else
        putRowByWords(source, count, target);
}
#else
void putRow(const QRgb *source, int count, char *target)
{
    putRowByWords(source, count, target);
}
#endif

void writeHeader(char *header, const QImage &picture, quint32 pixelBytes)
{
    header[0] = 'B';
    header[1] = 'M';
    put<quint32>(header + 2, headerSize + pixelBytes);
    put<quint32>(header + 6, 0);
    put<quint32>(header + 10, headerSize);
    char *info = header + fileHeaderSize;
    put<quint32>(info, infoHeaderSize);
    put<qint32>(info + 4, picture.width());
    put<qint32>(info + 8, picture.height());   // positive: rows run bottom-up
    put<quint16>(info + 12, 1);                // planes
    put<quint16>(info + 14, 24);               // bits per pixel
    put<quint32>(info + 16, 0);                // no compression
    put<quint32>(info + 20, pixelBytes);
    put<qint32>(info + 24, picture.dotsPerMeterX());
    put<qint32>(info + 28, picture.dotsPerMeterY());
    put<quint32>(info + 32, 0);                // no palette
    put<quint32>(info + 36, 0);
}

}

namespace BmpEncoder {

qsizetype fileSize(const QSize &size)
{
    return headerSize + rowBytesOf(size.width()) * size.height();
}

void encode(const QImage &picture, QByteArray &bytes)
{
    const QImage rgb = picture.format() == QImage::Format_RGB32
            ? picture : picture.convertToFormat(QImage::Format_RGB32);
    start(rgb, bytes);
    for (int band = 0; band < bandCount(rgb.size()); ++band)
        encodeBand(rgb, band, bytes);
}

void start(const QImage &picture, QByteArray &bytes)
{
    const quint32 pixelBytes = quint32(rowBytesOf(picture.width()) * picture.height());
    bytes.resize(headerSize + pixelBytes);
    writeHeader(bytes.data(), picture, pixelBytes);
}

int bandCount(const QSize &size)
{
    const int rows = bandRows(size.width());
    return (size.height() + rows - 1) / rows;
}

qsizetype bandEnd(const QSize &size, int band)
{
    const qsizetype rows = std::min(qsizetype(band + 1) * bandRows(size.width()), qsizetype(size.height()));
    return headerSize + rows * rowBytesOf(size.width());
}

void encodeBand(const QImage &picture, int band, QByteArray &bytes)
{
    Q_ASSERT(picture.format() == QImage::Format_RGB32);
    const qsizetype rowBytes = rowBytesOf(picture.width());
    const int padding = int(rowBytes - qsizetype(picture.width()) * 3);
    const int height = picture.height();
    // The file's rows run bottom-up: its first band is the picture's last rows.
    const int first = band * bandRows(picture.width());
    const int last = std::min(first + bandRows(picture.width()), height);
    char *data = bytes.data();
    for (int fileRow = first; fileRow < last; ++fileRow) {
        char *row = data + headerSize + fileRow * rowBytes;
        putRow(reinterpret_cast<const QRgb *>(picture.constScanLine(height - 1 - fileRow)), picture.width(), row);
        std::fill(row + rowBytes - padding, row + rowBytes, '\0');
    }
}

void update(const QImage &picture, const QRect &area, QByteArray &bytes)
{
    Q_ASSERT(picture.format() == QImage::Format_RGB32);
    const QRect part = area & picture.rect();
    const qsizetype rowBytes = rowBytesOf(picture.width());
    const int height = picture.height();
    char *data = bytes.data();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const QRgb *source = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        char *target = data + headerSize + (height - 1 - y) * rowBytes + qsizetype(part.left()) * 3;
        putRow(source + part.left(), part.width(), target);
    }
}

QByteArray encodeArea(const QImage &picture, const QRect &area)
{
    Q_ASSERT(picture.format() == QImage::Format_RGB32 && (area.isEmpty() || picture.rect().contains(area)));
    const qsizetype rowBytes = qsizetype(area.width()) * 3;
    QByteArray rows(rowBytes * area.height(), Qt::Uninitialized);
    char *target = rows.data();
    for (int y = area.top(); y <= area.bottom(); ++y, target += rowBytes)
        putRow(reinterpret_cast<const QRgb *>(picture.constScanLine(y)) + area.left(), area.width(), target);
    return rows;
}

void putArea(const QByteArray &rows, const QRect &area, const QSize &size, QByteArray &bytes)
{
    const qsizetype fileRowBytes = rowBytesOf(size.width());
    const qsizetype areaRowBytes = qsizetype(area.width()) * 3;
    char *data = bytes.data();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::memcpy(data + headerSize + (size.height() - 1 - y) * fileRowBytes + qsizetype(area.left()) * 3,
                    rows.constData() + (y - area.top()) * areaRowBytes, size_t(areaRowBytes));
    }
}

}
