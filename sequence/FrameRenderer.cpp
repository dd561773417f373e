/*
 * Draws each planned frame on the canvas in layers. Whole segments are drawn for good and counted
 * in m_drawn, the optional LabelLayer puts names over them, and the growing piece and the vehicle
 * go on as an overlay that removeOverlay takes back at the start of the next render. render
 * returns the union of the rectangles each step changed, or an empty rect when both frame and
 * names are unchanged. finish strips overlay and names and may complete the route.
 */
#include "sequence/FrameRenderer.h"

#include "platform/Canvas.h"
#include "platform/LineStroke.h"
#include "sequence/FrameLabels.h"
#include "sequence/FramePlan.h"

#include <QPainter>

FrameRenderer::FrameRenderer(Canvas &canvas, const FramePlan &plan, const FrameLabels *labels)
    : m_canvas(canvas)
    , m_plan(plan)
    , m_vehicles(plan.vehicles())
{
    // A labels object holding no names gets no LabelLayer, so every later label step is skipped.
    if (labels && labels->count() > 0)
        m_labels.emplace(canvas, *labels);
}

QRect FrameRenderer::render(const PlannedFrame &frame)
{
    return render(frame, std::nullopt);
}

QRect FrameRenderer::render(qint64 index)
{
    return render(m_plan.frame(index), index);
}

QRect FrameRenderer::render(const PlannedFrame &frame, std::optional<qint64> index)
{
    // Names change only for frames known by index; the PlannedFrame overload passes none, so it
    // never moves them.
    const bool labelsChange = m_labels && index && m_labels->changesAt(*index);
    // The first call always draws, since m_last then holds only a default frame.
    if (!m_first && frame == m_last && !labelsChange)
        return QRect();
    m_last = frame;
    // The overlay comes off first: whole segments are drawn on the route's drawing alone,
    // under the names.
    QRect changed = m_canvas.removeOverlay();
    // Names are lifted off and put back when their opacities change or new whole segments go under
    // them, so each saved background matches what truly lies under its name.
    if (m_labels && index && (labelsChange || frame.wholeSegments != m_drawn)) {
        m_labels->takeOff();
        changed |= drawWholeSegments(frame.wholeSegments);
        changed |= m_labels->putOn(*index);
    } else {
        changed |= drawWholeSegments(frame.wholeSegments);
    }
    changed |= drawOverlay(frame);
    if (m_first) {
        m_first = false;
        // The first frame reports the whole image, since the caller has just cleared the canvas.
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
    if (m_labels)
        m_labels->takeOff();
    if (wholeRoute)
        drawWholeSegments(int(m_plan.segments().size()));
}

QRect FrameRenderer::drawWholeSegments(int count)
{
    QRect changed;
    // Asking for fewer than are drawn, e.g. 3 with 5 drawn, clears the canvas and redraws from
    // segment 0, as drawn segments cannot be taken off one by one.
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
    // A partial above 0 means segment number wholeSegments is the one partly grown.
    const RouteSegment *piece = frame.partial > 0 ? &m_plan.segments().at(frame.wholeSegments) : nullptr;
    QRect area;
    if (piece)
        area |= LineStroke::area(piece->from, piece->to, piece->width, piece->style, frame.partial);
    // A null marker means no vehicle is drawn this frame.
    const VehicleMarker *vehicle = m_vehicles.at(frame.vehicle);
    if (vehicle)
        area |= vehicle->area(frame.head, frame.heading);
    // With neither piece nor vehicle, no overlay goes on and nothing changes.
    if (area.isEmpty())
        return QRect();
    const auto pieceLayer = [piece, &frame](QPainter &painter, LineStroke::Layer layer) {
        LineStroke::draw(painter, piece->from, piece->to, piece->width, piece->color, piece->style, layer,
                         frame.partial);
    };
    const auto paint = [&](QPainter &painter) {
        if (piece)
            pieceLayer(painter, LineStroke::Layer::Line);
        if (vehicle)
            vehicle->draw(painter, frame.head, frame.heading);
    };
    // The growing piece's outline goes under the lines already drawn; the overlay then
    // draws its area from the background up, and the names over the lines again.
    if (piece && piece->style.outline > 0)
        return m_canvas.putOverlay(area, [&](QPainter &painter) {
            // This overlay repaints its area from the background up, which would hide names there,
            // so they are painted back before the piece and vehicle.
            if (m_labels)
                m_labels->paintOver(painter, area);
            paint(painter);
        }, [&](QPainter &painter) { pieceLayer(painter, LineStroke::Layer::Outline); });
    return m_canvas.putOverlay(area, paint);
}
