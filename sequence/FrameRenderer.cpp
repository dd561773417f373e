#include "sequence/FrameRenderer.h"

#include "platform/Canvas.h"
#include "platform/LineStroke.h"
#include "resources/BuiltInPictures.h"
#include "sequence/FramePlan.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

FrameRenderer::FrameRenderer(Canvas &canvas, const FramePlan &plan)
    : m_canvas(canvas)
    , m_plan(plan)
    , m_marker(BuiltInPictures::carImage())
{
}

QRect FrameRenderer::render(const PlannedFrame &frame)
{
    if (!m_first && frame == m_last)
        return QRect();
    m_last = frame;
    QRect changed = drawWholeSegments(frame.wholeSegments) | m_overlay;
    m_frame = m_canvas.image();
    m_overlay = QRect();
    if (frame.partial > 0) {
        const RouteSegment &segment = m_plan.segments().at(frame.wholeSegments);
        m_overlay |= LineStroke::draw(m_frame, segment.from, segment.at(frame.partial),
                                      segment.width, segment.color);
    }
    if (frame.marker)
        m_overlay |= drawMarker(m_frame, m_marker, frame.head, frame.heading);
    changed |= m_overlay;
    if (m_first) {
        m_first = false;
        changed = m_frame.rect();
    }
    return changed;
}

void FrameRenderer::finishRoute()
{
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

QRect FrameRenderer::drawMarker(QImage &image, const QImage &marker, const QPointF &head,
                                double heading)
{
    // The picture faces left: heading left it is drawn as it is, heading right mirrored,
    // then turned by what is left of the heading, within a quarter turn either way.
    const bool goesLeft = std::cos(heading * M_PI / 180) < 0;
    double turn = goesLeft ? heading - 180 : heading;
    turn = std::remainder(turn, 360.0);
    QTransform transform;
    transform.translate(head.x(), head.y());
    transform.rotate(turn);
    if (!goesLeft)
        transform.scale(-1, 1);
    const QRectF picture(-marker.width() / 2.0, -marker.height() / 2.0, marker.width(),
                         marker.height());

    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(transform);
    painter.drawImage(picture, marker);
    return transform.mapRect(picture).toAlignedRect().adjusted(-2, -2, 2, 2) & image.rect();
}
