#include "platform/PictureResampler.h"

#include <QPainter>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

namespace {

// count bytes of x and y weighted a and b out of 256, into out. In 16 bits, where
// 255 * 256 + 128 still fits: the compiler makes it a few vector instructions for many bytes.
inline void mix(const uchar *x, quint16 a, const uchar *y, quint16 b, uchar *out, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        quint16 sum = 128;
        sum += quint16(x[i] * a);
        sum += quint16(y[i] * b);
        out[i] = uchar(sum >> 8);
    }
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
    const int first = std::clamp(left + column, 0, width - 1), last = std::clamp(right + column, 0, width - 1);
    // One row mixed down, with a pixel repeated at each end.
    std::vector<quint32> mixedRow(size_t(width) + 2);
    for (int y = top; y < bottom; ++y) {
        const auto *upper = reinterpret_cast<const quint32 *>(source.constScanLine(std::clamp(y + row, 0, height - 1)));
        const auto *lower = reinterpret_cast<const quint32 *>(source.constScanLine(std::clamp(y + row + 1, 0, height - 1)));
        mix(reinterpret_cast<const uchar *>(upper + first), quint16(256 - fy),
            reinterpret_cast<const uchar *>(lower + first), quint16(fy),
            reinterpret_cast<uchar *>(mixedRow.data() + 1 + first), 4 * qsizetype(last - first + 1));
        mixedRow[0] = mixedRow[1];
        mixedRow[size_t(width) + 1] = mixedRow[size_t(width)];
        const quint32 *mixed = mixedRow.data() + 1 + column;
        auto *out = reinterpret_cast<quint32 *>(frame.scanLine(y));
        mix(reinterpret_cast<const uchar *>(mixed + left), quint16(256 - fx),
            reinterpret_cast<const uchar *>(mixed + left + 1), quint16(fx),
            reinterpret_cast<uchar *>(out + left), 4 * qsizetype(right - left));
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
    // The upper half of the rows on a second core while this one draws the lower: each
    // half is a picture of its own over the frame's memory, with a painter of its own.
    uchar *const bits = frame.bits();
    const auto drawRows = [&](int top, int bottom) {
        QImage band(bits + top * frame.bytesPerLine(), frame.width(), bottom - top, frame.bytesPerLine(),
                    frame.format());
        const QImage picture = source;
        const QTransform onBand = transform * QTransform::fromTranslate(0, -top);
        if (onBand.type() <= QTransform::TxTranslate) {
            shift(band, picture, onBand.dx(), onBand.dy());
            return;
        }
        QPainter painter(&band);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(onBand);
        painter.drawImage(QPointF(0, 0), picture);
    };
    const int middle = frame.height() / 2;
    // A thread of Qt's pool, kept from frame to frame, rather than a new one each time.
    std::promise<void> upperDone;
    QThreadPool::globalInstance()->start([&] {
        drawRows(0, middle);
        upperDone.set_value();
    });
    drawRows(middle, frame.height());
    upperDone.get_future().wait();
}
