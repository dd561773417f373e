/*
 * Draws each frame a camera path shows: the picture, or transparency, resampled at the shot's
 * centre and zoom, then the route's whole segments, the place names, and the growing piece with
 * the vehicle at its head. render() repaints everything only when the shot moves or the frame
 * shows fewer whole segments than before. While the camera stands still, it keeps a scene of
 * background plus whole segments. From that scene it restores the area the previous head covered
 * and copies over the segments added since, returning only the rectangle that changed. When a
 * drawn segment has an outline, a copy of the background alone lets outlines be redrawn under
 * lines already drawn.
 */
#include "sequence/ShotRenderer.h"

#include "platform/LineStroke.h"
#include "platform/PictureResampler.h"
#include "sequence/FrameLabels.h"

#include <QPainter>

#include <algorithm>

namespace {

void copyArea(const QImage &from, QImage &to, const QRect &area)
{
    // An empty area would still cost a painter on the target, so nothing is done.
    if (area.isEmpty())
        return;
    QPainter painter(&to);
    // Source replaces pixels, alpha included, so restoring an area of a transparent frame clears
    // what was drawn there instead of blending over it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), from, area);
}

// Cuts the line from a to b down to its part within bounds; false when none is. Qt's
// rasterizer walks a line's whole outline for every band of rows it covers, so a
// segment thousands of pixels long costs that much in every frame that shows a piece
// of it.
bool clip(QPointF &a, QPointF &b, const QRectF &bounds)
{
    // Each edge bounds the parameter t along a + t·delta: edges the line heads into raise enter,
    // edges it heads out of lower leave. For a = (-10, 5), b = (10, 5) in bounds from 0 to 100,
    // the left edge gives towards -20, room -10, t 0.5, so a becomes (0, 5) and b stays.
    double enter = 0, leave = 1;
    const QPointF delta = b - a;
    const double steps[4][2] = {{-delta.x(), a.x() - bounds.left()}, {delta.x(), bounds.right() - a.x()},
                                {-delta.y(), a.y() - bounds.top()}, {delta.y(), bounds.bottom() - a.y()}};
    for (const auto &[towards, room] : steps) {
        // A line parallel to an edge is either wholly outside it, with room below zero, or not
        // limited by it.
        if (towards == 0) {
            if (room < 0)
                return false;
            continue;
        }
        const double t = room / towards;
        if (towards < 0)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
    }
    if (enter > leave)
        return false;
    // b is moved first, since both ends are computed from the unmoved a.
    b = a + delta * leave;
    a = a + delta * enter;
    return true;
}

}

ShotRenderer::ShotRenderer(const QImage &picture, const FramePlan &plan, const CameraPath &path,
                           const CameraOptions &options, const FrameLabels *labels)
    : m_plan(plan)
    , m_path(path)
    , m_background(options.background)
    , m_vehicles(plan.vehicles())
    , m_labels(labels && labels->count() > 0 ? labels : nullptr)
    , m_frame(options.size, picture.isNull() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
{
    if (!picture.isNull())
        m_picture = std::make_unique<PictureResampler>(picture);
    const QList<RouteSegment> &segments = plan.segments();
    // Only when this holds does paintScene keep m_ground, the shot's background alone.
    m_outlined = std::any_of(segments.cbegin(), segments.cend(),
                             [](const RouteSegment &segment) { return segment.drawn && segment.style.outline > 0; });
}

ShotRenderer::~ShotRenderer() = default;

QRect ShotRenderer::render(qint64 index)
{
    const PlannedFrame planned = m_plan.frame(index);
    const Shot &shot = m_path.shot(index);
    const bool labelsChange = labelsChangeAt(index);
    // Nothing differs from the last frame: the frame stays as it is, and the empty rectangle says
    // so.
    if (!m_first && shot == m_shot && planned == m_lastFrame && !labelsChange)
        return QRect();
    QRect changed;
    // The cached scene cannot take segments away, so a frame showing fewer whole segments than it
    // holds is repainted in full. The repaint goes into m_frame, leaving m_scene stale until the
    // next still frame rebuilds it.
    if (m_first || shot != m_shot || planned.wholeSegments < m_sceneSegments) {
        m_shot = shot;
        m_transform = shot.toFrame(m_frame.size());
        paintScene(m_frame, shot, planned.wholeSegments);
        m_sceneValid = false;
        placeLabels();
        paintLabels(m_frame, index);
        changed = m_frame.rect();
    } else {
        // The camera stands still: the head comes off, new segments go on.
        if (!m_sceneValid) {
            paintScene(m_scene, shot, m_sceneSegments);
            m_sceneValid = true;
        }
        // Erases the previous head and growing piece by copying the scene back over them.
        copyArea(m_scene, m_frame, m_lastHead);
        const QRect added = paintSegments(m_scene, m_sceneSegments, planned.wholeSegments);
        copyArea(m_scene, m_frame, added);
        changed = m_lastHead | added;
        // The names lie over the scene: taken off and put on again, all of them, when
        // one fades or what lies under one changed.
        const QRect under = m_lastHead | added;
        const bool covered = std::any_of(m_labelAreas.cbegin(), m_labelAreas.cend(),
                                         [&under](const QRect &area) { return area.intersects(under); });
        if (labelsChange || covered) {
            for (const QRect &area : m_labelAreas)
                copyArea(m_scene, m_frame, area);
            changed |= paintLabels(m_frame, index);
        }
    }
    m_sceneSegments = planned.wholeSegments;
    // The head goes on the frame only, never on the scene, so its area is kept to be erased in the
    // next frame.
    m_lastHead = paintHead(m_frame, planned, m_vehicles.at(planned.vehicle));
    changed |= m_lastHead;
    m_first = false;
    m_lastFrame = planned;
    return changed & m_frame.rect();
}

void ShotRenderer::paintScene(QImage &target, const Shot &shot, int count)
{
    // m_scene is allocated on first use, matching the frame's size and format.
    if (target.size() != m_frame.size())
        target = QImage(m_frame.size(), m_frame.format());
    if (m_picture)
        m_picture->draw(target, shot.centre, shot.zoom, m_background);
    else
        target.fill(Qt::transparent);
    if (m_outlined) {
        if (m_ground.size() != target.size())
            m_ground = QImage(target.size(), target.format());
        // Taken before any segment is drawn, so it holds the background alone.
        copyArea(target, m_ground, target.rect());
    }
    paintSegments(target, 0, count);
}

std::optional<ShotRenderer::Stroke> ShotRenderer::stroke(const RouteSegment &segment, double reached) const
{
    // No line across a break or between legs.
    if (!segment.drawn)
        return std::nullopt;
    Stroke stroke;
    // The route belongs to the map: its width follows the zoom, down to a pixel.
    stroke.width = std::max(1.0, segment.width * m_shot.zoom);
    stroke.style = segment.style;
    stroke.style.outline *= m_shot.zoom;
    stroke.start = m_transform.map(segment.from);
    if (segment.style.plain()) {
        stroke.end = m_transform.map(reached >= 1 ? segment.to : segment.at(reached));
        // Cut well outside the frame: the ends made there, round caps and all, never show.
        const double margin = stroke.width + 4;
        // For a width of 3, the line is cut 7 pixels beyond each edge of the frame.
        if (reached >= 1 && !clip(stroke.start, stroke.end, QRectF(m_frame.rect()).adjusted(-margin, -margin, margin, margin)))
            return std::nullopt;
    } else {
        // Whole, so that its pattern stays in place; what lies outside is not drawn.
        stroke.end = m_transform.map(segment.to);
        stroke.reached = reached;
    }
    // The area is cut to the frame; a stroke lying wholly outside gives nothing to draw.
    stroke.area = LineStroke::area(stroke.start, stroke.end, stroke.width, stroke.style, stroke.reached) & m_frame.rect();
    if (stroke.area.isEmpty())
        return std::nullopt;
    return stroke;
}

QRect ShotRenderer::paintSegments(QImage &target, int from, int to) const
{
    QRect touched;
    bool outlined = false;
    for (int i = from; i < to; ++i) {
        if (const std::optional<Stroke> line = stroke(m_plan.segments().at(i))) {
            touched |= line->area;
            outlined = outlined || line->style.outline > 0;
        }
    }
    if (touched.isEmpty())
        return QRect();
    // An outline goes under the lines drawn before it: the area is drawn again from the
    // shot's background.
    if (outlined && from > 0)
        copyArea(m_ground, target, touched);
    QPainter painter(&target);
    if (outlined) {
        painter.setClipRect(touched);
        // Every segment up to `to` is drawn again inside touched, all outlines before all lines,
        // so that no outline covers a line; the clip keeps the rest of the frame as it is.
        paintLayer(painter, 0, to, touched, LineStroke::Layer::Outline);
        paintLayer(painter, 0, to, touched, LineStroke::Layer::Line);
    } else {
        // Without outlines the new lines simply go on top of the older ones.
        paintLayer(painter, from, to, touched, LineStroke::Layer::Line);
    }
    return touched;
}

void ShotRenderer::placeLabels()
{
    m_labelAreas.clear();
    if (!m_labels)
        return;
    for (qsizetype i = 0; i < m_labels->count(); ++i)
        m_labelAreas.push_back(m_labels->drawnArea(i, m_transform.map(m_labels->point(i)), m_frame.size()));
    // Resizing keeps the opacities already known and starts new ones at zero, so a visible new
    // label counts as changed when it is painted.
    m_labelOpacities.resize(m_labelAreas.size(), 0);
}

bool ShotRenderer::labelsChangeAt(qint64 index) const
{
    // Without labels the list stays empty, so m_labels, then null, is never read.
    for (size_t i = 0; i < m_labelOpacities.size(); ++i) {
        if (m_labels->opacity(qsizetype(i), index) != m_labelOpacities[i])
            return true;
    }
    return false;
}

QRect ShotRenderer::paintLabels(QImage &target, qint64 index)
{
    QRect changed;
    QPainter painter(&target);
    for (size_t i = 0; i < m_labelAreas.size(); ++i) {
        const double opacity = m_labels->opacity(qsizetype(i), index);
        // Only labels whose opacity moved count as changed; all are drawn, since the caller has
        // restored the areas of all of them.
        if (opacity != m_labelOpacities[i])
            changed |= m_labelAreas[i];
        m_labelOpacities[i] = opacity;
        m_labels->draw(painter, qsizetype(i), m_labelAreas[i], opacity);
    }
    return changed;
}

void ShotRenderer::paintLayer(QPainter &painter, int from, int to, const QRect &area, LineStroke::Layer layer) const
{
    for (int i = from; i < to; ++i) {
        const RouteSegment &segment = m_plan.segments().at(i);
        if (layer == LineStroke::Layer::Outline && segment.style.outline <= 0)
            continue;
        const std::optional<Stroke> line = stroke(segment);
        if (line && line->area.intersects(area))
            LineStroke::draw(painter, line->start, line->end, line->width, segment.color, line->style, layer);
    }
}

QRect ShotRenderer::paintHead(QImage &target, const PlannedFrame &frame, const VehicleMarker *vehicle) const
{
    // A partial above zero means the segment right after the whole ones is partly drawn.
    const RouteSegment *segment = frame.partial > 0 ? &m_plan.segments().at(frame.wholeSegments) : nullptr;
    const std::optional<Stroke> piece = segment ? stroke(*segment, frame.partial) : std::nullopt;
    const QPointF head = m_transform.map(frame.head);
    QRect area;
    if (piece)
        area |= piece->area;
    // The vehicle keeps its own size, whatever the zoom.
    if (vehicle)
        area |= vehicle->area(head, frame.heading);
    area &= m_frame.rect();
    if (area.isEmpty())
        return QRect();
    const auto pieceLayer = [&](QPainter &painter, LineStroke::Layer layer) {
        LineStroke::draw(painter, piece->start, piece->end, piece->width, segment->color, piece->style, layer,
                         piece->reached);
    };
    // The growing piece's outline goes under the lines already drawn.
    const bool outlined = piece && piece->style.outline > 0;
    // The area is reset to the background, and the layers are rebuilt inside it in order.
    if (outlined)
        copyArea(m_ground, target, area);
    QPainter painter(&target);
    painter.setClipRect(area);
    if (outlined) {
        paintLayer(painter, 0, frame.wholeSegments, area, LineStroke::Layer::Outline);
        pieceLayer(painter, LineStroke::Layer::Outline);
        paintLayer(painter, 0, frame.wholeSegments, area, LineStroke::Layer::Line);
        // The names lie over the lines.
        for (size_t i = 0; i < m_labelAreas.size(); ++i) {
            if (m_labelAreas[i].intersects(area))
                m_labels->draw(painter, qsizetype(i), m_labelAreas[i], m_labelOpacities[i]);
        }
    }
    // Without an outline the piece and vehicle go straight on top; any name they cover is redrawn
    // by render() in the next frame, when the old head area meets it.
    if (piece)
        pieceLayer(painter, LineStroke::Layer::Line);
    if (vehicle)
        vehicle->draw(painter, head, frame.heading);
    // The caller keeps this rectangle as m_lastHead, to restore it from the scene next time.
    return area;
}
