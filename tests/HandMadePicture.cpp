/*
 * Builds picture files byte by byte. The BMP files come at 1 or 8 bits with a grey palette, or at
 * higher depths, with rows top-down or bottom-up and optional channel masks. Another helper
 * rewrites a BMP's claimed width and height. A hand-built progressive JPEG codes every block as
 * empty, and a real JPEG is encoded through Qt's writer. BitWriter and segment assemble the JPEG's
 * entropy-coded scans and its marker segments.
 */
#include "HandMadePicture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <array>

namespace {

void put16(QByteArray &bytes, quint16 value)
{
    char field[2];
    qToLittleEndian(value, field);
    bytes.append(field, 2);
}

void put32(QByteArray &bytes, quint32 value)
{
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, 4);
}

int grey(QRgb pixel)
{
    return qGray(pixel);
}

// A channel of 0..255 scaled into the bits a mask covers.
quint32 masked(int channel, quint32 mask)
{
    // Take the mask 0x7e0: shift is 5 and span 63, so channel 255 gives 63 << 5 and channel 128
    // gives 31 << 5. An empty mask gives 0.
    if (mask == 0)
        return 0;
    const int shift = qCountTrailingZeroBits(mask);
    const quint64 span = quint64(mask) >> shift;
    return quint32((quint64(channel) * span / 255) << shift);
}

QByteArray bmpFile(const QImage &picture, int bitsPerPixel, HandMadePicture::Rows rows,
                   const std::array<quint32, 3> *masks)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    // Depths up to 8 get a palette of 2^bits entries; higher depths get none.
    const int paletteSize = bitsPerPixel <= 8 ? (1 << bitsPerPixel) : 0;
    // Rows are padded to 4 bytes: 10 pixels at 1 bit take (10 + 31) / 32 * 4 = 4 bytes, and 3
    // pixels at 24 bits take 12 bytes for 9 used.
    const int rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    // A 14-byte file header and a 40-byte info header come first, then three 4-byte masks when
    // given, then 4 bytes per palette entry.
    const int headerBytes = 14 + 40 + (masks ? 12 : 0) + paletteSize * 4;

    QByteArray bytes("BM");
    put32(bytes, headerBytes + rowBytes * height);
    put32(bytes, 0);
    put32(bytes, headerBytes);
    put32(bytes, 40);
    put32(bytes, width);
    // A negative height marks top-down rows, matching the row order chosen below.
    put32(bytes, rows == HandMadePicture::Rows::TopDown ? -height : height);
    put16(bytes, 1);
    put16(bytes, bitsPerPixel);
    put32(bytes, masks ? 3 : 0);
    put32(bytes, rowBytes * height);
    put32(bytes, 2835);
    put32(bytes, 2835);
    put32(bytes, paletteSize);
    put32(bytes, 0);
    if (masks)
        for (quint32 mask : *masks)
            put32(bytes, mask);
    for (int i = 0; i < paletteSize; ++i)
        put32(bytes, qRgb(0, 0, 0) | (i * 255 / (paletteSize - 1)) * 0x010101);

    for (int r = 0; r < height; ++r) {
        // File row r is picture row r when top-down; when bottom-up, rows are counted from the
        // bottom.
        const int y = rows == HandMadePicture::Rows::TopDown ? r : height - 1 - r;
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (bitsPerPixel == 1) {
                // The leftmost pixel goes in the byte's top bit; a grey of 128 or more selects
                // palette entry 1, which is white.
                if (grey(pixel) >= 128)
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            } else if (bitsPerPixel == 8) {
                row[x] = char(grey(pixel));
            } else {
                quint32 value = pixel & 0xffffff;
                if (masks)
                    value = masked(qRed(pixel), (*masks)[0]) | masked(qGreen(pixel), (*masks)[1])
                            | masked(qBlue(pixel), (*masks)[2]);
                // The low bytes of value come first, bitsPerPixel / 8 of them.
                for (int b = 0; b < bitsPerPixel / 8; ++b)
                    row[x * bitsPerPixel / 8 + b] = char(value >> (8 * b));
            }
        }
        bytes += row;
    }
    return bytes;
}

// Collects entropy-coded bits most significant first, and stuffs a zero byte after
// every 0xFF as JPEG requires.
class BitWriter
{
public:
    void put(quint32 bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            // Bits enter the byte from the right, so the first bit put ends up most significant.
            m_byte = (m_byte << 1) | ((bits >> i) & 1);
            if (++m_filled == 8)
                flushByte();
        }
    }

    // Pads the last byte with ones.
    QByteArray finish()
    {
        while (m_filled != 0)
            put(1, 1);
        return m_bytes;
    }

private:
    void flushByte()
    {
        m_bytes += char(m_byte);
        if (m_byte == 0xff)
            m_bytes += '\0';
        m_byte = 0;
        m_filled = 0;
    }

    QByteArray m_bytes;
    quint32 m_byte = 0;
    int m_filled = 0;
};

QByteArray segment(quint8 marker, const QByteArray &payload)
{
    QByteArray bytes;
    bytes += char(0xff);
    bytes += char(marker);
    // The big-endian length counts its own two bytes but not the marker.
    bytes += char((payload.size() + 2) >> 8);
    bytes += char((payload.size() + 2) & 0xff);
    return bytes + payload;
}

QByteArray scanHeader(int first, int last)
{
    return segment(0xda, QByteArray("\x01\x01\x00", 3) + char(first) + char(last) + '\0');
}

}

QByteArray HandMadePicture::bmp(const QImage &image, int bitsPerPixel, Rows rows)
{
    return bmpFile(image, bitsPerPixel, rows, nullptr);
}

QByteArray HandMadePicture::bitfieldsBmp(const QImage &image, int bitsPerPixel,
                                         quint32 red, quint32 green, quint32 blue)
{
    const std::array<quint32, 3> masks{red, green, blue};
    return bmpFile(image, bitsPerPixel, Rows::BottomUp, &masks);
}

void HandMadePicture::claimBmpSize(QByteArray &bmp, qint32 width, qint32 height)
{
    // The offsets follow from bmpFile's layout: the 2 signature bytes and four 4-byte fields place
    // width at 18 and height at 22.
    qToLittleEndian(width, bmp.data() + 18);
    qToLittleEndian(height, bmp.data() + 22);
}

QByteArray HandMadePicture::progressiveJpeg(const QSize &size, int acScans)
{
    // Counts 8x8 blocks, rounded up: a 17x9 picture gives 3 * 2 = 6.
    const int blocks = ((size.width() + 7) / 8) * ((size.height() + 7) / 8);
    QByteArray jpeg("\xff\xd8", 2);
    jpeg += segment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\x01'));
    QByteArray frame("\x08", 1);
    frame += char(size.height() >> 8);
    frame += char(size.height() & 0xff);
    frame += char(size.width() >> 8);
    frame += char(size.width() & 0xff);
    frame += QByteArray("\x01\x01\x11\x00", 4);
    jpeg += segment(0xc2, frame);

    // DC: a single one-bit code, "no change". AC: 4-bit codes for runs of empty
    // blocks of 2^0 to 2^14, so a scan codes every block in a few bytes.
    QByteArray dcTable("\x00\x01", 2);
    dcTable += QByteArray(15, '\0');
    dcTable += '\0';
    jpeg += segment(0xc4, dcTable);
    QByteArray acTable("\x10\x00\x00\x00\x0f", 5);
    acTable += QByteArray(12, '\0');
    for (int k = 0; k <= 14; ++k)
        acTable += char(k << 4);
    jpeg += segment(0xc4, acTable);

    jpeg += scanHeader(0, 0);
    BitWriter dc;
    for (int b = 0; b < blocks; ++b)
        dc.put(0, 1);
    jpeg += dc.finish();

    for (int s = 0; s < acScans; ++s) {
        jpeg += scanHeader(1, 63);
        BitWriter ac;
        // Runs are at most 32767 blocks. Each run is written as k = floor(log2(run)) in 4 bits,
        // then run - 2^k in k bits. 6 blocks give k = 2, then 2 in two bits; 40000 blocks split
        // into runs of 32767 and 7233.
        for (int left = blocks; left > 0;) {
            const int run = qMin(left, 32767);
            const int k = 31 - qCountLeadingZeroBits(quint32(run));
            ac.put(k, 4);
            ac.put(run - (1 << k), k);
            left -= run;
        }
        jpeg += ac.finish();
    }
    return jpeg + QByteArray("\xff\xd9", 2);
}

QByteArray HandMadePicture::jpeg(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}
