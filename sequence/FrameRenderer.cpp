#include "sequence/FrameRenderer.h"

#include "platform/Canvas.h"
#include "platform/LineStroke.h"
#include "resources/BuiltInPictures.h"
#include "sequence/FramePlan.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace {

// The picture faces left: heading left it is drawn as it is, heading right mirrored,
// then turned by what is left of the heading, within a quarter turn either way.
QTransform markerTransform(const QPointF &head, double heading)
{
    const bool goesLeft = std::cos(heading * M_PI / 180) < 0;
    double turn = goesLeft ? heading - 180 : heading;
    turn = std::remainder(turn, 360.0);
    QTransform transform;
    transform.translate(head.x(), head.y());
    transform.rotate(turn);
    if (!goesLeft)
        transform.scale(-1, 1);
    return transform;
}

QRectF markerPicture(const QImage &marker)
{
    return QRectF(-marker.width() / 2.0, -marker.height() / 2.0, marker.width(), marker.height());
}

}

FrameRenderer::FrameRenderer(Canvas &canvas, const FramePlan &plan)
    : m_canvas(canvas)
    , m_plan(plan)
{
}

QRect FrameRenderer::render(const PlannedFrame &frame)
{
    if (!m_first && frame == m_last)
        return QRect();
    m_last = frame;
    // The overlay comes off first: whole segments are drawn on the route's drawing alone.
    QRect changed = m_canvas.removeOverlay();
    changed |= drawWholeSegments(frame.wholeSegments);
    changed |= drawOverlay(frame);
    if (m_first) {
        m_first = false;
        changed = m_canvas.image().rect();
    }
    return changed;
}

const QImage &FrameRenderer::frame() const
{
    return m_canvas.image();
}

void FrameRenderer::finish(bool wholeRoute)
{
    m_canvas.removeOverlay();
    if (wholeRoute)
        drawWholeSegments(int(m_plan.segments().size()));
}

QRect FrameRenderer::drawWholeSegments(int count)
{
    QRect changed;
    if (count < m_drawn) {
        m_canvas.clear();
        m_drawn = 0;
        changed = m_canvas.image().rect();
    }
    for (; m_drawn < count; ++m_drawn)
        changed |= m_plan.segments().at(m_drawn).drawOn(m_canvas);
    return changed;
}

QRect FrameRenderer::drawOverlay(const PlannedFrame &frame)
{
    const RouteSegment *piece = frame.partial > 0 ? &m_plan.segments().at(frame.wholeSegments) : nullptr;
    QRect area;
    if (piece)
        area |= LineStroke::area(piece->from, piece->to, piece->width, piece->style, frame.partial);
    if (frame.marker && m_marker.isNull())
        m_marker = BuiltInPictures::carImage();
    if (frame.marker)
        area |= markerArea(m_marker, frame.head, frame.heading);
    if (area.isEmpty())
        return QRect();
    const auto pieceLayer = [piece, &frame](QPainter &painter, LineStroke::Layer layer) {
        LineStroke::draw(painter, piece->from, piece->to, piece->width, piece->color, piece->style, layer,
                         frame.partial);
    };
    const auto paint = [&](QPainter &painter) {
        if (piece)
            pieceLayer(painter, LineStroke::Layer::Line);
        if (frame.marker)
            drawMarker(painter, m_marker, frame.head, frame.heading);
    };
    // The growing piece's outline goes under the lines already drawn.
    if (piece && piece->style.outline > 0)
        return m_canvas.putOverlay(area, paint, [&](QPainter &painter) { pieceLayer(painter, LineStroke::Layer::Outline); });
    return m_canvas.putOverlay(area, paint);
}

QRect FrameRenderer::markerArea(const QImage &marker, const QPointF &head, double heading)
{
    return markerTransform(head, heading).mapRect(markerPicture(marker)).toAlignedRect()
            .adjusted(-2, -2, 2, 2);
}

void FrameRenderer::drawMarker(QPainter &painter, const QImage &marker, const QPointF &head,
                               double heading)
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(markerTransform(head, heading));
    painter.drawImage(markerPicture(marker), marker);
    painter.restore();
}
