#include "platform/PictureResampler.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// x and y weighted a and b out of 256, each byte apart: two bytes at a time in 16-bit
// lanes.
inline quint32 mix(quint32 x, quint32 a, quint32 y, quint32 b)
{
    constexpr quint32 lanes = 0x00ff00ff;
    const quint32 even = (((x & lanes) * a + (y & lanes) * b) >> 8) & lanes;
    const quint32 odd = (((x >> 8) & lanes) * a + ((y >> 8) & lanes) * b) & ~lanes;
    return even | odd;
}

// Draws source moved by (dx, dy) frame pixels, a fraction of a pixel included. Qt draws
// a moved picture at whole pixels whatever its smoothing, which would make a slow pan
// jerk from pixel to pixel; here every frame pixel mixes the four source pixels around
// its centre, the picture's edge pixels standing for what lies beyond them.
void shift(QImage &frame, const QImage &source, double dx, double dy)
{
    const int width = source.width(), height = source.height();
    // Frame pixels whose centre falls on the picture.
    const int left = std::max(0, int(std::ceil(dx - 0.5)));
    const int right = std::min(frame.width(), int(std::ceil(width + dx - 0.5)));
    const int top = std::max(0, int(std::ceil(dy - 0.5)));
    const int bottom = std::min(frame.height(), int(std::ceil(height + dy - 0.5)));
    if (left >= right || top >= bottom)
        return;
    // Frame pixel x mixes source columns x + column and the next, the next weighing fx.
    int column = int(std::floor(-dx)), row = int(std::floor(-dy));
    quint32 fx = quint32(std::lround((-dx - column) * 256)), fy = quint32(std::lround((-dy - row) * 256));
    if (fx == 256) {
        ++column;
        fx = 0;
    }
    if (fy == 256) {
        ++row;
        fy = 0;
    }
    // One row mixed down, with a pixel repeated at each end.
    std::vector<quint32> mixedRow(size_t(width) + 2);
    const int first = std::clamp(left + column, -1, width), last = std::clamp(right - 1 + column + 1, -1, width);
    for (int y = top; y < bottom; ++y) {
        const auto *upper = reinterpret_cast<const quint32 *>(source.constScanLine(std::clamp(y + row, 0, height - 1)));
        const auto *lower = reinterpret_cast<const quint32 *>(source.constScanLine(std::clamp(y + row + 1, 0, height - 1)));
        for (int x = std::max(first, 0); x <= std::min(last, width - 1); ++x)
            mixedRow[size_t(x) + 1] = mix(upper[x], 256 - fy, lower[x], fy);
        mixedRow[0] = mixedRow[1];
        mixedRow[size_t(width) + 1] = mixedRow[size_t(width)];
        const quint32 *mixed = mixedRow.data() + 1 + column;
        auto *out = reinterpret_cast<quint32 *>(frame.scanLine(y));
        for (int x = left; x < right; ++x)
            out[x] = mix(mixed[x], 256 - fx, mixed[x + 1], fx);
    }
}

}

PictureResampler::PictureResampler(const QImage &picture)
    : m_picture(picture)
    , m_pyramid(m_picture)
{
}

void PictureResampler::draw(QImage &frame, const QPointF &centre, double zoom, QRgb background)
{
    const int level = m_pyramid.levelFor(zoom);
    const QImage &source = m_pyramid.level(level);
    const double scale = double(1 << level);
    QTransform transform;
    transform.translate(frame.width() / 2.0, frame.height() / 2.0);
    transform.scale(zoom, zoom);
    transform.translate(-centre.x(), -centre.y());
    transform.scale(scale, scale);
    const QRectF covered = transform.mapRect(QRectF(source.rect()));
    if (!covered.contains(QRectF(frame.rect())))
        frame.fill(background);
    if (transform.type() <= QTransform::TxTranslate) {
        shift(frame, source, transform.dx(), transform.dy());
        return;
    }
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    painter.drawImage(QPointF(0, 0), source);
}
