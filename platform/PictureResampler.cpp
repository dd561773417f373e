#include "platform/PictureResampler.h"

#include "platform/BothCores.h"
#include "platform/RowKernels.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Draws source moved by (dx, dy) frame pixels, a fraction of a pixel included. Qt draws
// a moved picture at whole pixels whatever its smoothing, which would make a slow pan
// jerk from pixel to pixel; here every frame pixel mixes the four source pixels around
// its centre, the picture's edge pixels standing for what lies beyond them.
void shift(QImage &frame, const QImage &source, double dx, double dy, const RowKernels &kernels)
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
    std::vector<quint32> mixed(size_t(width) + 2);
    for (int y = top; y < bottom; ++y) {
        const auto *upper = reinterpret_cast<const quint32 *>(source.constScanLine(std::clamp(y + row, 0, height - 1)));
        const auto *lower = reinterpret_cast<const quint32 *>(source.constScanLine(std::clamp(y + row + 1, 0, height - 1)));
        kernels.shift(upper, lower, width, column, fx, fy, reinterpret_cast<quint32 *>(frame.scanLine(y)), left, right,
                      mixed.data());
    }
}

// Catmull-Rom's cubic at phase / 256 of the way from the second of four pixels to the
// third, as weights out of 1 << 14. Worked out in integers, so that every processor
// gives the same: with t = phase / 256, the weights (-t³ + 2t² - t) / 2,
// (-3t³ + 4t² + t) / 2 and (t³ - t²) / 2 times 1 << 14 are cubics in phase over 2048;
// the second weight is what makes the four add up to exactly 1 << 14.
void catmullRom(qint64 phase, qint16 weights[4])
{
    const qint64 square = phase * phase, cube = square * phase;
    const auto over2048 = [](qint64 value) { return qint16((value + 1024) >> 11); };
    weights[0] = over2048(-cube + 512 * square - 65536 * phase);
    weights[2] = over2048(-3 * cube + 1024 * square + 65536 * phase);
    weights[3] = over2048(cube - 256 * square);
    weights[1] = qint16((1 << 14) - weights[0] - weights[2] - weights[3]);
}

// Where an enlarged picture's pixels are read along one axis of the frame: frame pixels
// begin to end - 1 have their centre on the picture, and taps[i - begin] says which
// four picture pixels (first may lie beyond the picture's edges) make pixel i.
struct CubicAxis
{
    int begin = 0;
    int end = 0;
    std::vector<RowKernels::Taps> taps;
};

// Picture position p shows at frame position (p - centre) * zoom + frameSize / 2.
CubicAxis cubicAxis(int frameSize, int pictureSize, double centre, double zoom)
{
    CubicAxis axis;
    const double origin = frameSize / 2.0 - centre * zoom;
    const auto frameIndex = [&](double at) { return int(std::clamp(std::ceil(at - 0.5), 0.0, double(frameSize))); };
    axis.begin = frameIndex(origin);
    axis.end = std::max(axis.begin, frameIndex(origin + pictureSize * zoom));
    axis.taps.resize(size_t(axis.end - axis.begin));
    for (int i = axis.begin; i < axis.end; ++i) {
        // From the centre of the picture pixel before, as the taps count.
        const double at = (i + 0.5 - frameSize / 2.0) / zoom + centre - 0.5;
        int pixel = int(std::floor(at));
        qint64 phase = std::llround((at - pixel) * 256);
        if (phase == 256) {
            ++pixel;
            phase = 0;
        }
        RowKernels::Taps &taps = axis.taps[size_t(i - axis.begin)];
        taps.first = pixel - 1;
        catmullRom(phase, taps.weights);
    }
    return axis;
}

// The columns of an enlargement: the picture columns from lowest to highest, and where
// each frame pixel reads among them.
struct CubicColumns
{
    CubicAxis axis;
    int lowest = 0;
    int highest = 0;
};

CubicColumns cubicColumns(int frameSize, int pictureSize, double centre, double zoom)
{
    CubicColumns columns{cubicAxis(frameSize, pictureSize, centre, zoom)};
    if (columns.axis.taps.empty())
        return columns;
    columns.lowest = columns.axis.taps.front().first;
    columns.highest = columns.axis.taps.back().first + 3;
    for (RowKernels::Taps &taps : columns.axis.taps)
        taps.first -= columns.lowest;
    return columns;
}

// The band of frame rows from bandTop on (band's row 0) of source enlarged, in two
// passes: across each picture row the band needs, once (four of them kept, since the
// frame's rows go down through them in order), then down from those four to every
// frame row between them.
void enlarge(QImage &band, int bandTop, const QImage &source, const CubicColumns &columns, const CubicAxis &rows,
             const RowKernels &kernels)
{
    const int top = std::max(bandTop, rows.begin);
    const int bottom = std::min(bandTop + band.height(), rows.end);
    const int count = columns.axis.end - columns.axis.begin;
    if (top >= bottom || count <= 0)
        return;
    const int width = source.width(), height = source.height();
    // Only where the picture's edge pixels stand for what lies beyond it.
    const bool beyondEdges = columns.lowest < 0 || columns.highest >= width;
    std::vector<quint32> padded(beyondEdges ? size_t(columns.highest - columns.lowest + 1) : 0);
    std::vector<qint16> across(4 * 4 * size_t(count));
    // The picture row (not held within the picture) each of the four holds.
    int held[4] = {INT_MIN, INT_MIN, INT_MIN, INT_MIN};
    for (int y = top; y < bottom; ++y) {
        const RowKernels::Taps &taps = rows.taps[size_t(y - rows.begin)];
        const qint16 *four[4];
        for (int k = 0; k < 4; ++k) {
            const int row = taps.first + k;
            const int slot = row & 3;
            qint16 *const out = across.data() + size_t(slot) * 4 * size_t(count);
            four[k] = out;
            if (held[slot] == row)
                continue;
            held[slot] = row;
            const auto *line = reinterpret_cast<const quint32 *>(source.constScanLine(std::clamp(row, 0, height - 1)));
            if (beyondEdges) {
                for (size_t i = 0; i < padded.size(); ++i)
                    padded[i] = line[std::clamp(columns.lowest + int(i), 0, width - 1)];
                line = padded.data();
            } else {
                line += columns.lowest;
            }
            kernels.across(line, columns.axis.taps.data(), count, out);
        }
        auto *const out = reinterpret_cast<quint32 *>(band.scanLine(y - bandTop)) + columns.axis.begin;
        kernels.down(four, taps.weights, count, out);
    }
}

}

PictureResampler::PictureResampler(const QImage &picture, Instructions instructions)
    : m_picture(picture)
    , m_pyramid(m_picture)
    , m_kernels(instructions == Instructions::Portable ? RowKernels::portable() : RowKernels::fastest())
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
    // Enlarged, Qt's smoothing would be bilinear, which blurs the detail a camera
    // comes close for.
    const bool enlarged = zoom > 1;
    CubicColumns columns;
    CubicAxis rows;
    bool covers = transform.mapRect(QRectF(source.rect())).contains(QRectF(frame.rect()));
    if (enlarged) {
        columns = cubicColumns(frame.width(), source.width(), centre.x(), zoom);
        rows = cubicAxis(frame.height(), source.height(), centre.y(), zoom);
        covers = columns.axis.begin == 0 && columns.axis.end == frame.width() && rows.begin == 0
                 && rows.end == frame.height();
    }
    if (!covers)
        frame.fill(background);
    // The upper half of the rows on a second core while this one draws the lower: each
    // half is a picture of its own over the frame's memory, with a painter of its own.
    uchar *const bits = frame.bits();
    const auto drawRows = [&](int top, int bottom) {
        QImage band(bits + top * frame.bytesPerLine(), frame.width(), bottom - top, frame.bytesPerLine(),
                    frame.format());
        if (enlarged) {
            enlarge(band, top, source, columns, rows, m_kernels);
            return;
        }
        const QImage picture = source;
        const QTransform onBand = transform * QTransform::fromTranslate(0, -top);
        if (onBand.type() <= QTransform::TxTranslate) {
            shift(band, picture, onBand.dx(), onBand.dy(), m_kernels);
            return;
        }
        QPainter painter(&band);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(onBand);
        painter.drawImage(QPointF(0, 0), picture);
    };
    BothCores::splitRows(frame.height(), drawRows);
}
