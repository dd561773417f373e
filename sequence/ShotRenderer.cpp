#include "sequence/ShotRenderer.h"

#include "platform/LineStroke.h"
#include "platform/PictureResampler.h"
#include "sequence/FrameLabels.h"

#include <QPainter>

#include <algorithm>

namespace {

void copyArea(const QImage &from, QImage &to, const QRect &area)
{
    if (area.isEmpty())
        return;
    QPainter painter(&to);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area.topLeft(), from, area);
}

// Cuts the line from a to b down to its part within bounds; false when none is. Qt's
// rasterizer walks a line's whole outline for every band of rows it covers, so a
// segment thousands of pixels long costs that much in every frame that shows a piece
// of it.
bool clip(QPointF &a, QPointF &b, const QRectF &bounds)
{
    double enter = 0, leave = 1;
    const QPointF delta = b - a;
    const double steps[4][2] = {{-delta.x(), a.x() - bounds.left()}, {delta.x(), bounds.right() - a.x()},
                                {-delta.y(), a.y() - bounds.top()}, {delta.y(), bounds.bottom() - a.y()}};
    for (const auto &[towards, room] : steps) {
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
}

ShotRenderer::~ShotRenderer() = default;

QRect ShotRenderer::render(qint64 index)
{
    const PlannedFrame planned = m_plan.frame(index);
    const Shot &shot = m_path.shot(index);
    const bool labelsChange = labelsChangeAt(index);
    if (!m_first && shot == m_shot && planned == m_lastFrame && !labelsChange)
        return QRect();
    QRect changed;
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
    m_lastHead = paintHead(m_frame, planned, m_vehicles.at(planned.vehicle));
    changed |= m_lastHead;
    m_first = false;
    m_lastFrame = planned;
    return changed & m_frame.rect();
}

void ShotRenderer::paintScene(QImage &target, const Shot &shot, int count)
{
    if (target.size() != m_frame.size())
        target = QImage(m_frame.size(), m_frame.format());
    if (m_picture)
        m_picture->draw(target, shot.centre, shot.zoom, m_background);
    else
        target.fill(Qt::transparent);
    paintSegments(target, 0, count);
}

QRect ShotRenderer::paintSegments(QImage &target, int from, int to) const
{
    QRect touched;
    QPainter painter(&target);
    for (int i = from; i < to; ++i) {
        const RouteSegment &segment = m_plan.segments().at(i);
        // No line across a break or between legs.
        if (!segment.drawn)
            continue;
        // The route belongs to the map: its width follows the zoom, down to a pixel.
        const double width = std::max(1.0, segment.width * m_shot.zoom);
        QPointF start = m_transform.map(segment.from), end = m_transform.map(segment.to);
        // Cut well outside the frame: the ends made there, round caps and all, never show.
        const double margin = width + 4;
        if (!clip(start, end, QRectF(target.rect()).adjusted(-margin, -margin, margin, margin)))
            continue;
        const QRect area = LineStroke::area(start, end, width) & target.rect();
        if (area.isEmpty())
            continue;
        LineStroke::draw(painter, start, end, width, segment.color);
        touched |= area;
    }
    return touched;
}

void ShotRenderer::placeLabels()
{
    m_labelAreas.clear();
    if (!m_labels)
        return;
    for (qsizetype i = 0; i < m_labels->count(); ++i)
        m_labelAreas.push_back(m_labels->area(i, m_transform.map(m_labels->point(i)), m_frame.size()) & m_frame.rect());
    m_labelOpacities.resize(m_labelAreas.size(), 0);
}

bool ShotRenderer::labelsChangeAt(qint64 index) const
{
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
        if (opacity != m_labelOpacities[i])
            changed |= m_labelAreas[i];
        m_labelOpacities[i] = opacity;
        m_labels->draw(painter, qsizetype(i), m_labelAreas[i], opacity);
    }
    return changed;
}

QRect ShotRenderer::paintHead(QImage &target, const PlannedFrame &frame, const VehicleMarker *vehicle) const
{
    const RouteSegment *piece = frame.partial > 0 ? &m_plan.segments().at(frame.wholeSegments) : nullptr;
    const QPointF head = m_transform.map(frame.head);
    QPointF start, end;
    double width = 1;
    QRect area;
    if (piece) {
        start = m_transform.map(piece->from);
        end = m_transform.map(piece->at(frame.partial));
        width = std::max(1.0, piece->width * m_shot.zoom);
        area |= LineStroke::area(start, end, width);
    }
    // The vehicle keeps its own size, whatever the zoom.
    if (vehicle)
        area |= vehicle->area(head, frame.heading);
    area &= m_frame.rect();
    if (area.isEmpty())
        return QRect();
    QPainter painter(&target);
    painter.setClipRect(area);
    if (piece)
        LineStroke::draw(painter, start, end, width, piece->color);
    if (vehicle)
        vehicle->draw(painter, head, frame.heading);
    return area;
}
