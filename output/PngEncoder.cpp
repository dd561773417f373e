#include "output/PngEncoder.h"

#include <QImage>
#include <QtEndian>

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Rows converted at a time: small enough to stay in the cache while they are filtered.
constexpr int bandRows = 32;

enum Filter : uchar { Sub = 1, Up = 2, Paeth = 4 };

struct CompressorDeleter
{
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};

// Each thread keeps its compressors, whose tables are large, and the memory of its last
// frame's filtered rows: fresh memory for every frame cost a page fault every 4 kB.
struct ThreadState
{
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressors[2];
    std::vector<uchar> filtered;
};

ThreadState &threadState()
{
    thread_local ThreadState state;
    return state;
}

// libdeflate's fastest level for a map: on maps its files come out smaller than zlib's
// fastest all the same (tst_pngencoder checks it), and it is several times faster. The
// next level for a picture with alpha, an overlay mostly transparent: on long runs of
// zeros, the fastest level takes twice as long as the next, for larger files.
libdeflate_compressor *compressor(ThreadState &state, bool alpha)
{
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> &kept = state.compressors[alpha];
    if (!kept)
        kept.reset(libdeflate_alloc_compressor(alpha ? 2 : 1));
    return kept.get();
}

void put32(uchar *at, quint32 value)
{
    qToBigEndian(value, at);
}

// Writes a chunk's length, type, data and CRC at `at`; the data may already be in place.
uchar *chunk(uchar *at, const char type[4], const uchar *data, quint32 length)
{
    put32(at, length);
    std::memcpy(at + 4, type, 4);
    if (data && length)
        std::memmove(at + 8, data, length);
    put32(at + 8 + length, libdeflate_crc32(libdeflate_crc32(0, at + 4, 4), at + 8, length));
    return at + 12 + length;
}

// The filters of one row; raw and above (null for the first row) hold `length` bytes,
// pixels of `bpp` bytes. Each writes its filtered bytes to out.
void filterSub(uchar *out, const uchar *raw, int length, int bpp)
{
    for (int i = 0; i < bpp; ++i)
        out[i] = raw[i];
    for (int i = bpp; i < length; ++i)
        out[i] = uchar(raw[i] - raw[i - bpp]);
}

void filterUp(uchar *out, const uchar *raw, const uchar *above, int length)
{
    for (int i = 0; i < length; ++i)
        out[i] = uchar(raw[i] - above[i]);
}

void filterPaeth(uchar *out, const uchar *raw, const uchar *above, int length, int bpp)
{
    for (int i = 0; i < bpp; ++i)
        out[i] = uchar(raw[i] - above[i]);
    // Every byte's predictor reads the picture, not the filtered bytes: the loop vectorizes.
    for (int i = bpp; i < length; ++i) {
        const int a = raw[i - bpp];
        const int b = above[i];
        const int c = above[i - bpp];
        const int pa = std::abs(b - c);
        const int pb = std::abs(a - c);
        const int pc = std::abs(a + b - 2 * c);
        const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        out[i] = uchar(raw[i] - predicted);
    }
}

// libpng's measure of a filtered row: the sum of its bytes taken as signed.
quint32 cost(const uchar *row, int length)
{
    quint32 sum = 0;
    for (int i = 0; i < length; ++i)
        sum += quint32(std::abs(int(qint8(row[i]))));
    return sum;
}

// Filters a row into out (its filter byte first), choosing as libpng does by default:
// the filter whose bytes are smallest taken as signed, which DEFLATE then finds most alike.
// Average is left out: on maps it was seldom chosen for the better, and the files came
// out larger with it than without.
void filterRow(uchar *out, const uchar *raw, const uchar *above, int length, int bpp, uchar *scratch)
{
    if (!above) {
        out[0] = Sub;
        filterSub(out + 1, raw, length, bpp);
        return;
    }
    // A row like the one above (an overlay's empty rows) is zeros through Paeth, which
    // nothing beats.
    if (std::memcmp(raw, above, size_t(length)) == 0) {
        out[0] = Paeth;
        std::memset(out + 1, 0, size_t(length));
        return;
    }
    out[0] = Paeth;
    filterPaeth(out + 1, raw, above, length, bpp);
    quint32 best = cost(out + 1, length);
    const auto consider = [&](Filter filter) {
        const quint32 mine = cost(scratch, length);
        if (mine < best) {
            best = mine;
            out[0] = filter;
            std::memcpy(out + 1, scratch, size_t(length));
        }
    };
    filterSub(scratch, raw, length, bpp);
    consider(Sub);
    filterUp(scratch, raw, above, length);
    consider(Up);
}

}

namespace PngEncoder {

QByteArray encode(const QImage &picture)
{
    if (picture.isNull())
        return QByteArray();
    const bool alpha = picture.hasAlphaChannel();
    // Straight alpha, byte order R, G, B(, A) as PNG stores it: Qt's own conversions.
    const QImage::Format rowFormat = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const int bpp = alpha ? 4 : 3;
    const int width = picture.width();
    const int height = picture.height();
    const int length = width * bpp;
    const size_t filteredSize = size_t(height) * size_t(length + 1);
    // All in one IDAT chunk, whose length has 31 bits: far more than the largest picture
    // the program opens (twice 8K) needs.
    if (filteredSize > size_t(1) << 30)
        return QByteArray();
    ThreadState &state = threadState();
    libdeflate_compressor *const deflater = compressor(state, alpha);
    if (!deflater)
        return QByteArray();
    state.filtered.resize(filteredSize);
    uchar *const filtered = state.filtered.data();
    std::unique_ptr<uchar[]> scratch(new uchar[size_t(length)]);
    // The band's last row is the next band's row above.
    std::unique_ptr<uchar[]> above(new uchar[size_t(length)]);
    bool haveAbove = false;
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        const QImage band = QImage(picture.constScanLine(top), width, rows, picture.bytesPerLine(),
                                   picture.format())
                                    .convertToFormat(rowFormat);
        for (int y = 0; y < rows; ++y) {
            const uchar *raw = band.constScanLine(y);
            const uchar *prior = y > 0 ? band.constScanLine(y - 1) : (haveAbove ? above.get() : nullptr);
            filterRow(filtered + size_t(top + y) * size_t(length + 1), raw, prior, length, bpp,
                      scratch.get());
        }
        std::memcpy(above.get(), band.constScanLine(rows - 1), size_t(length));
        haveAbove = true;
    }

    const size_t bound = libdeflate_zlib_compress_bound(deflater, filteredSize);
    static const uchar signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    constexpr int headerSize = 8 + 12 + 13 + 12 + 9;
    QByteArray bytes(qsizetype(headerSize + 8 + bound + 4 + 12), Qt::Uninitialized);
    uchar *at = reinterpret_cast<uchar *>(bytes.data());
    std::memcpy(at, signature, sizeof signature);
    at += sizeof signature;

    uchar header[13];
    put32(header, quint32(width));
    put32(header + 4, quint32(height));
    header[8] = 8;
    header[9] = alpha ? 6 : 2;
    header[10] = header[11] = header[12] = 0;
    at = chunk(at, "IHDR", header, sizeof header);
    // The resolution, as Qt's own writer stores it.
    if (picture.dotsPerMeterX() > 0 || picture.dotsPerMeterY() > 0) {
        uchar physical[9];
        put32(physical, quint32(std::max(0, picture.dotsPerMeterX())));
        put32(physical + 4, quint32(std::max(0, picture.dotsPerMeterY())));
        physical[8] = 1;
        at = chunk(at, "pHYs", physical, sizeof physical);
    }

    const size_t compressed = libdeflate_zlib_compress(deflater, filtered, filteredSize, at + 8, bound);
    at = chunk(at, "IDAT", nullptr, quint32(compressed));
    at = chunk(at, "IEND", nullptr, 0);
    bytes.truncate(at - reinterpret_cast<uchar *>(bytes.data()));
    return bytes;
}

}
