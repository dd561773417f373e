/*
 * Builds, once for a plan, a picture of each route label's text together with what showing it
 * needs: the planned point it names, the direction it stands off in, the frame at which the head
 * arrives there and the frame from which it is shown whole. Later calls name a kept label by its
 * index and a frame: opacity fades it in from arrival, area and drawnArea place its picture beside
 * where the point falls in the frame, and draw paints it there. Labels dropped while building take
 * no index, so indices count only the kept ones.
 */
#include "sequence/FrameLabels.h"

#include "route/RoutePoint.h"
#include "sequence/CameraPath.h"
#include "sequence/FramePlan.h"
#include "sequence/LabelSide.h"
#include "sequence/VehicleMarkers.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

QPointF unit(const QPointF &vector)
{
    const double length = std::hypot(vector.x(), vector.y());
    return length > 1e-9 ? vector / length : QPointF();
}

bool isNull(const QPointF &vector)
{
    return vector.x() == 0 && vector.y() == 0;
}

// Where a shape of that size along one axis goes: inside [0, room] when it fits, at its
// start otherwise, so that the start of a name wider than the frame shows.
int inside(int at, int size, int room)
{
    return size > room ? 0 : std::clamp(at, 0, room - size);
}

}

FrameLabels::FrameLabels(const QList<RouteLabel> &labels, const QList<RoutePoint> &points, const FramePlan &plan,
                         double fps, const QSize &frame, const CameraPath *camera)
    : m_fade(fadeFrames(fps))
{
    VehicleMarkers vehicles(plan.vehicles());
    for (const RouteLabel &named : labels) {
        const std::optional<int> index = named.indexIn(points);
        // A label whose point is not found among the points, or lies past the plan's ends, is
        // dropped.
        if (!index || size_t(*index) >= plan.ends().size())
            continue;
        const int point = *index;
        Label label;
        label.picture = picture(named, frame);
        label.point = plan.ends().at(size_t(point));
        label.away = awayFrom(named.side, plan.segments(), point);
        label.arrival = plan.arrivalFrame(point);
        // The arrival is clamped to the last planned frame, so a point reached only after the
        // plan's end is judged as that last frame shows it.
        if (named.side == RouteLabel::Side::Auto && plan.count() > 0) {
            // As the frame shows the point when the head reaches it, with that head's vehicle.
            const PlannedFrame there = plan.frame(std::min(label.arrival, plan.count() - 1));
            LabelSide::View view;
            view.frame = frame;
            if (camera) {
                const Shot &shot = camera->shot(std::min(label.arrival, plan.count() - 1));
                view.toFrame = shot.toFrame(frame);
                view.zoom = shot.zoom;
            }
            if (const VehicleMarker *vehicle = vehicles.at(there.vehicle))
                view.vehicle = vehicle->area(view.toFrame.map(label.point), there.heading);
            label.away = LabelSide::chosen(label.picture.size(), label.point, plan.segments(), view, label.away);
        }
        // The first point is counted whole from frame 0, so once its arrival comes it shows at
        // full opacity with no fade.
        label.whole = point == 0 ? 0 : plan.lastGrowthFrame(point);
        m_labels.push_back(std::move(label));
    }
}

qint64 FrameLabels::fadeFrames(double fps)
{
    // Rounded to the nearest frame and at least one: 0.3 frames floors from 0.8 to 0, then becomes
    // 1; 2.5 becomes 3.
    return std::max<qint64>(1, qint64(std::floor(fadeSeconds * fps + 0.5)));
}

double FrameLabels::opacity(qsizetype label, qint64 index) const
{
    const Label &shown = m_labels[size_t(label)];
    if (index < shown.arrival)
        return 0;
    if (index >= shown.whole)
        return 1;
    // A linear ramp: with m_fade 3 and arrival 10, frames 10, 11 and 12 give 1/3, 2/3 and 1;
    // reaching whole sooner jumps to 1.
    return std::min(1.0, double(index - shown.arrival + 1) / double(m_fade));
}

QRect FrameLabels::area(qsizetype label, const QPointF &at, const QSize &frame) const
{
    const Label &shown = m_labels[size_t(label)];
    return placed(shown.picture.size(), at, shown.away, frame);
}

QRect FrameLabels::drawnArea(qsizetype label, const QPointF &at, const QSize &frame) const
{
    const QRect whole(QPoint(), frame);
    // A point outside the frame draws nothing; otherwise the label's area is cut to the frame.
    return QRectF(whole).contains(at) ? area(label, at, frame) & whole : QRect();
}

void FrameLabels::draw(QPainter &painter, qsizetype label, const QRect &area, double opacity) const
{
    if (opacity <= 0 || area.isEmpty())
        return;
    painter.save();
    painter.setOpacity(opacity);
    painter.drawImage(area.topLeft(), m_labels[size_t(label)].picture);
    painter.restore();
}

FrameLabels::Letters FrameLabels::letters(const RouteLabel &label, int frameHeight)
{
    // Every attribute given, none taken from the application's font.
    QFont font(QStringLiteral("DejaVu Sans"));
    // The label's size is a part of the frame's height, so the text scales with the output; at
    // least one pixel.
    font.setPixelSize(std::max(1, int(std::lround(label.size * frameHeight))));
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setStretch(QFont::Unstretched);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
    Letters letters;
    letters.path.addText(0, 0, font, label.text);
    // The halo is at least 2 pixels or a tenth of the font size; the bounds are padded by it and
    // one pixel more so the stroke is not cut off.
    letters.halo = std::max(2.0, font.pixelSize() * 0.1);
    const QRectF bounds = letters.path.boundingRect().adjusted(-letters.halo - 1, -letters.halo - 1, letters.halo + 1,
                                                               letters.halo + 1);
    // Moves the outline so the padded box starts at the picture's origin.
    letters.path.translate(-bounds.topLeft());
    letters.size = QSize(std::max(1, int(std::ceil(bounds.width()))), std::max(1, int(std::ceil(bounds.height()))));
    return letters;
}

void FrameLabels::paint(QPainter &painter, const RouteLabel &label, const Letters &letters)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so twice the halo's width leaves a halo beyond the
    // letters; filling afterwards covers its inner half.
    painter.strokePath(letters.path, QPen(label.halo, 2 * letters.halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(letters.path, label.color);
    painter.restore();
}

QImage FrameLabels::picture(const RouteLabel &label, const QSize &frame)
{
    const Letters shape = letters(label, frame.height());
    // The picture is cropped to the frame's size, at least one pixel each way, keeping its top
    // left.
    QImage picture(shape.size.boundedTo(QSize(std::max(1, frame.width()), std::max(1, frame.height()))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, label, shape);
    painter.end();
    return picture;
}

QPointF FrameLabels::awayFrom(RouteLabel::Side side, const QList<RouteSegment> &segments, int point)
{
    switch (side) {
    case RouteLabel::Side::Left:
        return QPointF(-1, 0);
    case RouteLabel::Side::Right:
        return QPointF(1, 0);
    case RouteLabel::Side::Above:
        return QPointF(0, -1);
    case RouteLabel::Side::Below:
        return QPointF(0, 1);
    case RouteLabel::Side::Auto:
        break;
    }
    // The lines that leave the point, back along the one it ends and on along the next.
    const auto arm = [&segments](int index, bool back) {
        // A segment out of range or not drawn gives no arm, as if the line did not leave the point
        // there.
        if (index < 0 || index >= segments.size() || !segments.at(index).drawn)
            return QPointF();
        const RouteSegment &segment = segments.at(index);
        return unit(back ? segment.from - segment.to : segment.to - segment.from);
    };
    const QPointF in = arm(point - 1, true);
    const QPointF out = arm(point, false);
    if (isNull(in) && isNull(out))
        return QPointF(0, -1);
    // With one arm, the label stands opposite it; with none, above.
    if (isNull(in) || isNull(out))
        return -(isNull(in) ? out : in);
    // Both arms point away from the point, so their sum points into the angle between them and its
    // negation to the open side; it is null only when the arms are opposite.
    const QPointF bisector = unit(in + out);
    if (!isNull(bisector))
        return -bisector;
    // A straight line: the side above it, or right of one that runs straight up or down.
    const QPointF across(out.y(), -out.x());
    if (std::abs(across.y()) < 1e-9)
        return QPointF(1, 0);
    return across.y() < 0 ? across : -across;
}

QRect FrameLabels::placed(const QSize &picture, const QPointF &at, const QPointF &away, const QSize &frame)
{
    // On an axis away leans along, the picture's edge a quarter of its height from the
    // point.
    const double gap = picture.height() / 4.0;
    // For example, away.x 1, width 100, height 40: gap 10, centre at + 60, start at + 10, so the
    // left edge stands 10 pixels right of the point.
    const auto start = [gap](double at, double away, int size) {
        const double half = size / 2.0;
        const double centre = std::abs(away) > 1e-9 ? at + (away > 0 ? 1 : -1) * (half + gap) : at;
        return int(std::lround(centre - half));
    };
    return QRect(inside(start(at.x(), away.x(), picture.width()), picture.width(), frame.width()),
                 inside(start(at.y(), away.y(), picture.height()), picture.height(), frame.height()),
                 picture.width(), picture.height());
}
