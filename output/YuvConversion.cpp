/*
 * Converts the changed area of a Qt picture into the encoder's planar YUV buffers, in BT.709
 * limited range, with integer fixed-point arithmetic. Each entry point first gets a 32-bit picture
 * and widens the area with planeArea to whole units of its planes. It then reads each pixel
 * through Reader, which unpremultiplies where needed. toYuv420 writes 8-bit luma for every pixel
 * and one chroma pair per 2×2 block, repeating the last column and row past the picture's edge.
 * toYuva444p10 writes four 10-bit little-endian planes, alpha included.
 */
#include "output/YuvConversion.h"

#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// BT.709's luma weights.
constexpr double kr = 0.2126;
constexpr double kb = 0.0722;
constexpr double kg = 1 - kr - kb;

// Fixed point, 16 bits of fraction. Limited range: luma 16 to 235, chroma 16 to 240 at
// 8 bits, four times those at 10.
constexpr int fraction = 16;

constexpr int fixed(double value)
{
    // Rounds half away from zero: 0.5 gives 32768, and -0.5 gives -32768.
    return int(value * (1 << fraction) + (value < 0 ? -0.5 : 0.5));
}

struct Matrix
{
    int yr, yg, yb, cbr, cbg, cbb, crr, crg, crb;
};

constexpr Matrix matrix(double scale)
{
    // 219 and 224 are the spans of limited range's luma and chroma; a scale of 4 widens them for
    // 10 bits.
    const double luma = 219.0 / 255 * scale;
    const double chroma = 224.0 / 255 * scale;
    // Each chroma row sums to about zero, so a grey pixel lands on the chroma midpoint: 128 at 8
    // bits, 512 at 10.
    return {fixed(kr * luma),
            fixed(kg * luma),
            fixed(kb * luma),
            fixed(-kr / (2 * (1 - kb)) * chroma),
            fixed(-kg / (2 * (1 - kb)) * chroma),
            fixed(0.5 * chroma),
            fixed(0.5 * chroma),
            fixed(-kg / (2 * (1 - kr)) * chroma),
            fixed(-kb / (2 * (1 - kr)) * chroma)};
}

constexpr Matrix eightBits = matrix(1);
constexpr Matrix tenBits = matrix(4);

// The straight colour of a pixel, whatever the picture's 32-bit format.
struct Reader
{
    const QImage &picture;
    // Only this format is unpremultiplied; ARGB32 already holds straight colour, and RGB32 an
    // opaque one.
    const bool premultiplied;

    explicit Reader(const QImage &image)
        : picture(image)
        , premultiplied(image.format() == QImage::Format_ARGB32_Premultiplied)
    {
    }

    const QRgb *line(int y) const { return reinterpret_cast<const QRgb *>(picture.constScanLine(y)); }
    QRgb straight(QRgb pixel) const { return premultiplied ? qUnpremultiply(pixel) : pixel; }
};

// The area as whole pixels of the planes, clipped; stretched to `unit` (2 for 4:2:0)
// and to the planes' edge where it reaches the picture's.
QRect planeArea(const QRect &area, const QSize &picture, int width, int height, int unit)
{
    QRect clipped = area.intersected(QRect(QPoint(0, 0), picture));
    if (clipped.isEmpty())
        return QRect();
    // Example with unit 2, a picture 7 wide and planes 8 wide: columns 3 to 6 give left 2 and,
    // since column 6 is the picture's last, right 8, so columns 2 to 7 are rewritten, including
    // the padding column.
    int left = clipped.left() / unit * unit;
    int top = clipped.top() / unit * unit;
    int right = clipped.right() + 1;
    int bottom = clipped.bottom() + 1;
    if (right >= picture.width())
        right = width;
    if (bottom >= picture.height())
        bottom = height;
    right = std::min(width, (right + unit - 1) / unit * unit);
    bottom = std::min(height, (bottom + unit - 1) / unit * unit);
    return QRect(left, top, right - left, bottom - top);
}

// Pictures of other formats are read through a 32-bit copy of the area's rows.
QImage readable(const QImage &picture)
{
    switch (picture.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return picture;
    default:
        return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    }
}

}

namespace YuvConversion {

void toYuv420(const QImage &image, const QRect &area, const Planes &planes)
{
    const QImage picture = readable(image);
    const Reader reader(picture);
    const QRect target = planeArea(area, picture.size(), planes.width, planes.height, 2);
    if (target.isEmpty())
        return;
    const int lastX = picture.width() - 1;
    const int lastY = picture.height() - 1;
    const Matrix &m = eightBits;
    // 16 at 8 bits, plus one half for rounding: white (255,255,255) gives 235, and black gives 16.
    constexpr int lumaOffset = (16 << fraction) + (1 << (fraction - 1));
    // Chroma from the sum of four pixels: two more bits of fraction.
    constexpr int chromaOffset = (128 << (fraction + 2)) + (1 << (fraction + 1));
    for (int y = target.top(); y <= target.bottom(); y += 2) {
        // Clamping to the last row and column copies the picture's edge into the padding row or
        // column of an odd size.
        const QRgb *rows[2] = {reader.line(std::min(y, lastY)), reader.line(std::min(y + 1, lastY))};
        uint8_t *luma[2] = {planes.data[0] + y * planes.stride[0], planes.data[0] + (y + 1) * planes.stride[0]};
        uint8_t *cb = planes.data[1] + (y / 2) * planes.stride[1];
        uint8_t *cr = planes.data[2] + (y / 2) * planes.stride[2];
        for (int x = target.left(); x <= target.right(); x += 2) {
            int r = 0, g = 0, b = 0;
            for (int row = 0; row < 2; ++row) {
                for (int column = 0; column < 2; ++column) {
                    const QRgb pixel = reader.straight(rows[row][std::min(x + column, lastX)]);
                    const int pr = qRed(pixel), pg = qGreen(pixel), pb = qBlue(pixel);
                    luma[row][x + column] =
                            uint8_t((m.yr * pr + m.yg * pg + m.yb * pb + lumaOffset) >> fraction);
                    r += pr;
                    g += pg;
                    b += pb;
                }
            }
            // r, g and b are four-pixel sums, and the two extra bits of shift divide by four,
            // which averages the block.
            cb[x / 2] = uint8_t((m.cbr * r + m.cbg * g + m.cbb * b + chromaOffset) >> (fraction + 2));
            cr[x / 2] = uint8_t((m.crr * r + m.crg * g + m.crb * b + chromaOffset) >> (fraction + 2));
        }
    }
}

void toYuva444p10(const QImage &image, const QRect &area, const Planes &planes)
{
    const QImage picture = readable(image);
    const Reader reader(picture);
    const QRect target = planeArea(area, picture.size(), planes.width, planes.height, 1);
    if (target.isEmpty())
        return;
    const Matrix &m = tenBits;
    // RGB32 reports no alpha channel, so its unused alpha byte is written as opaque.
    const bool hasAlpha = picture.hasAlphaChannel();
    constexpr int lumaOffset = (64 << fraction) + (1 << (fraction - 1));
    constexpr int chromaOffset = (512 << fraction) + (1 << (fraction - 1));
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const QRgb *row = reader.line(y);
        const auto plane = [&](int index) {
            return reinterpret_cast<quint16 *>(planes.data[index] + y * planes.stride[index]);
        };
        quint16 *luma = plane(0);
        quint16 *cb = plane(1);
        quint16 *cr = plane(2);
        quint16 *alpha = plane(3);
        for (int x = target.left(); x <= target.right(); ++x) {
            const QRgb pixel = reader.straight(row[x]);
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            // At 10 bits, white gives 940 and black gives 64.
            luma[x] = qToLittleEndian(quint16((m.yr * r + m.yg * g + m.yb * b + lumaOffset) >> fraction));
            cb[x] = qToLittleEndian(quint16((m.cbr * r + m.cbg * g + m.cbb * b + chromaOffset) >> fraction));
            cr[x] = qToLittleEndian(quint16((m.crr * r + m.crg * g + m.crb * b + chromaOffset) >> fraction));
            const int a = hasAlpha ? qAlpha(pixel) : 255;
            // Rescales 0..255 to 0..1023 with rounding: 255 gives 1023, and 128 gives 514.
            alpha[x] = qToLittleEndian(quint16((a * 1023 + 127) / 255));
        }
    }
}

}
