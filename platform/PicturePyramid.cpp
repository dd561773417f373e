#include "platform/PicturePyramid.h"

#include "platform/BothCores.h"
#include "platform/Canvas.h"
#include "platform/HugePages.h"

#include <algorithm>

namespace {

// Past this many rectangles a stale area is kept as their bounding rectangle: a run's
// thousands of small changes would make every union slower, while making a few pixels
// too many again costs little.
constexpr int staleRectsKept = 64;

// The mean of four 32-bit pixels, each of their bytes apart, rounded: two bytes at a
// time in 16-bit lanes, where four of them cannot overflow.
inline quint32 mean(quint32 a, quint32 b, quint32 c, quint32 d)
{
    constexpr quint32 lanes = 0x00ff00ff;
    constexpr quint32 half = 0x00020002;
    const quint32 even = ((a & lanes) + (b & lanes) + (c & lanes) + (d & lanes) + half) >> 2;
    const quint32 odd = (((a >> 8) & lanes) + ((b >> 8) & lanes) + ((c >> 8) & lanes)
                         + ((d >> 8) & lanes) + half) >> 2;
    return (even & lanes) | ((odd & lanes) << 8);
}

// Below this many pixels made, a second core costs more to wake than it saves.
constexpr qint64 pixelsForBothCores = 1 << 18;

// Makes area of target from the two by two pixels of source it stands for; a last
// odd row or column of source stands for itself. A big area (a map's first copy) is
// made on both cores.
void halve(const QImage &source, QImage &target, const QRect &area)
{
    const int lastRow = source.height() - 1;
    const int lastPair = source.width() / 2 - 1;
    // Rows found from the bits once: scanLine() on the target from two threads would
    // both detach it.
    uchar *const bits = target.bits();
    const auto makeRows = [&](int top, int bottom) {
        for (int y = area.top() + top; y < area.top() + bottom; ++y) {
            const auto *upper = reinterpret_cast<const quint32 *>(source.constScanLine(2 * y));
            const auto *lower = reinterpret_cast<const quint32 *>(source.constScanLine(std::min(2 * y + 1, lastRow)));
            auto *out = reinterpret_cast<quint32 *>(bits + qsizetype(y) * target.bytesPerLine());
            int x = area.left();
            for (const int end = std::min(area.right(), lastPair); x <= end; ++x)
                out[x] = mean(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
            for (; x <= area.right(); ++x)
                out[x] = mean(upper[2 * x], upper[2 * x], lower[2 * x], lower[2 * x]);
        }
    };
    if (qint64(area.width()) * area.height() < pixelsForBothCores)
        makeRows(0, area.height());
    else
        BothCores::splitRows(area.height(), makeRows);
}

void addStale(QRegion &stale, const QRegion &area)
{
    stale += area;
    if (stale.rectCount() > staleRectsKept)
        stale = stale.boundingRect();
}

}

PicturePyramid::PicturePyramid(const Canvas &canvas, QObject *parent)
    : QObject(parent)
    , m_canvas(canvas)
{
    reset(canvas.size());
    connect(&canvas, &Canvas::resized, this, &PicturePyramid::reset);
    connect(&canvas, &Canvas::changed, this, &PicturePyramid::changed);
}

int PicturePyramid::levelCount() const
{
    return 1 + int(m_reduced.size());
}

int PicturePyramid::levelFor(double scale) const
{
    int level = 0;
    while (level + 1 < levelCount() && scale <= 1.0 / double(2 << level))
        ++level;
    return level;
}

const QImage &PicturePyramid::level(int i)
{
    Q_ASSERT(i >= 0 && i < levelCount());
    for (int made = 1; made <= i; ++made)
        reduce(made);
    return i == 0 ? m_canvas.image() : m_reduced[size_t(i - 1)].image;
}

void PicturePyramid::reset(const QSize &size)
{
    m_reduced.clear();
    QSize reduced = size;
    while (reduced.width() > 1 || reduced.height() > 1) {
        reduced = QSize((reduced.width() + 1) / 2, (reduced.height() + 1) / 2);
        m_reduced.push_back({reduced, QImage(), QRegion()});
    }
}

void PicturePyramid::changed(const QRect &area)
{
    // Until the first level is made, there is nothing to bring up to date.
    if (!m_reduced.empty() && !m_reduced.front().image.isNull())
        addStale(m_reduced.front().stale, area & m_canvas.image().rect());
}

void PicturePyramid::reduce(int i)
{
    Reduced &reduced = m_reduced[size_t(i - 1)];
    const QImage &above = i == 1 ? m_canvas.image() : m_reduced[size_t(i - 2)].image;
    if (reduced.image.isNull()) {
        reduced.image = QImage(reduced.size, above.format());
        HugePages::advise(reduced.image.bits(), size_t(reduced.image.sizeInBytes()));
        reduced.stale = above.rect();
    }
    if (reduced.stale.isEmpty())
        return;
    QRegion made;
    for (const QRect &area : reduced.stale)
        made += QRect(QPoint(area.left() / 2, area.top() / 2), QPoint(area.right() / 2, area.bottom() / 2));
    reduced.stale = QRegion();
    for (const QRect &area : made)
        halve(above, reduced.image, area);
    if (size_t(i) < m_reduced.size() && !m_reduced[size_t(i)].image.isNull())
        addStale(m_reduced[size_t(i)].stale, made);
}
