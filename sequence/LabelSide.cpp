/*
 * Chooses a side for a name placed automatically by trying all eight placements around its point.
 * It draws the route's drawn segments into an alpha mask covering the union of the candidate
 * rectangles. It then scores each candidate by its overlap with the vehicle's area and by the
 * inked mask pixels it covers. ways fixes the candidate order, so ties go to the direction nearest
 * the preferred one.
 */
#include "sequence/LabelSide.h"

#include "platform/LineStroke.h"
#include "sequence/FrameLabels.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// How many pixels of area (within the mask's) hold some of a line.
qint64 inked(const QImage &mask, const QRect &area)
{
    // area must lie inside the mask; every nonzero alpha byte counts as one inked pixel.
    qint64 count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const uchar *row = mask.constScanLine(y);
        count += std::count_if(row + area.left(), row + area.right() + 1, [](uchar alpha) { return alpha != 0; });
    }
    return count;
}

qint64 areaOf(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

}

std::vector<QPointF> LabelSide::ways(const QPointF &preferred)
{
    // This listed order is the tie order, which stable_sort keeps.
    std::vector<QPointF> ways{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    const auto nearness = [&preferred](const QPointF &way) {
        // Dividing by the way's length compares directions only: for preferred (1, 0), right
        // scores 1, above-right about 0.70711, above 0.
        return QPointF::dotProduct(way, preferred) / std::hypot(way.x(), way.y());
    };
    // Nearness to a sharp hundred-thousandth, so that a way the bisector rounds near
    // stays a tie.
    std::stable_sort(ways.begin(), ways.end(), [&](const QPointF &a, const QPointF &b) {
        return std::lround(nearness(a) * 1e5) > std::lround(nearness(b) * 1e5);
    });
    return ways;
}

QPointF LabelSide::chosen(const QSize &picture, const QPointF &point, const QList<RouteSegment> &segments,
                          const View &view, const QPointF &preferred)
{
    const std::vector<QPointF> order = ways(preferred);
    const QPointF at = view.toFrame.map(point);
    std::vector<QRect> places;
    QRect around;
    for (const QPointF &way : order) {
        places.push_back(FrameLabels::placed(picture, at, way, view.frame));
        around |= places.back();
    }
    // The lines as the frame draws them, both layers, on a mask of the places' area.
    QImage mask(around.size(), QImage::Format_Alpha8);
    mask.fill(0);
    // Maps picture positions to the frame, then shifts them so around's top-left is the mask's
    // origin.
    const QTransform toMask = view.toFrame * QTransform::fromTranslate(-around.left(), -around.top());
    QPainter painter(&mask);
    for (const LineStroke::Layer layer : {LineStroke::Layer::Outline, LineStroke::Layer::Line}) {
        for (const RouteSegment &segment : segments) {
            if (!segment.drawn)
                continue;
            // Widths scale with zoom but never drop below one pixel, so thin lines still mark the
            // mask.
            const double width = std::max(1.0, segment.width * view.zoom);
            LineStyle style = segment.style;
            style.outline *= view.zoom;
            const QPointF from = toMask.map(segment.from);
            const QPointF to = toMask.map(segment.to);
            // Segments whose stroke misses the mask are not drawn.
            if (LineStroke::area(from, to, width, style).intersects(mask.rect()))
                LineStroke::draw(painter, from, to, width, Qt::black, style, layer);
        }
    }
    painter.end();
    size_t best = 0;
    std::array<qint64, 2> bestCost{};
    for (size_t i = 0; i < places.size(); ++i) {
        // The arrays compare lexicographically: vehicle overlap first, then inked pixels; strict
        // less-than keeps the earliest way among equals.
        const std::array<qint64, 2> cost{areaOf(places[i] & view.vehicle),
                                         inked(mask, places[i].translated(-around.topLeft()))};
        if (i == 0 || cost < bestCost) {
            best = i;
            bestCost = cost;
        }
    }
    return order[best];
}
