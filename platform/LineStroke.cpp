#include "platform/LineStroke.h"

#include "platform/LinePath.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace LineStroke {

QPointF snap(const QPointF &pixels, int width)
{
    const double offset = width % 2 == 1 ? 0.5 : 0.0;
    return QPointF(std::floor(pixels.x()) + offset, std::floor(pixels.y()) + offset);
}

QRect area(const QPointF &from, const QPointF &to, double width)
{
    const int margin = int(std::ceil(width / 2.0)) + 2;
    return QRectF(from, to).normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

void draw(QPainter &painter, const QPointF &from, const QPointF &to, double width, const QColor &color)
{
    // Anti-aliased with round ends: the lines end up in videos, where jagged or
    // notched joints between segments show.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(from, to);
    painter.restore();
}

}

namespace {

// The pattern's measures, in widths.
constexpr double dashLength = 3;
constexpr double dashPeriod = 5;
constexpr double dotPeriod = 2;

QPointF direction(double degrees)
{
    const double radians = degrees * M_PI / 180;
    return QPointF(std::cos(radians), std::sin(radians));
}

// Keeps the painter to what lies behind the head, at fraction reached of the path.
void cutAtHead(QPainter &painter, const LinePath &path, double reached, double stroke)
{
    const QPointF head = path.at(reached);
    const QPointF ahead = direction(path.heading(reached));
    const QPointF side(-ahead.y(), ahead.x());
    const double far = path.length() + 4 * stroke + 16;
    QPainterPath behind;
    behind.addPolygon(QPolygonF{head + side * far, head - side * far, head - side * far - ahead * far,
                                head + side * far - ahead * far});
    painter.setClipPath(behind, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// One dash from s0 to s1 along the path (in pixels, within its length), or one dot at
// s0 when s1 equals it.
QPainterPath patternPiece(const LinePath &path, double s0, double s1, double stroke, double outline, bool joinedStart)
{
    const double length = path.length();
    QPainterPath shape;
    if (s0 == s1) {
        shape.addEllipse(path.at(s0 / length), stroke / 2, stroke / 2);
        return shape;
    }
    const bool cutStart = s0 < 0;
    const bool cutEnd = s1 > length;
    QPolygonF line = path.points(std::max(s0, 0.0) / length, std::min(s1, length) / length);
    // The outline frames a dash's own ends too; where the dash runs on into the next or
    // the previous line, it runs on with it.
    if (outline > 0 && !cutStart)
        line.prepend(line.first() - direction(path.heading(s0 / length)) * outline);
    if (outline > 0 && !cutEnd)
        line.append(line.last() + direction(path.heading(s1 / length)) * outline);
    QPainterPath body(line.first());
    for (qsizetype i = 1; i < line.size(); ++i)
        body.lineTo(line.at(i));
    QPainterPathStroker stroker;
    stroker.setWidth(stroke);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    shape = stroker.createStroke(body);
    // A dash across a point turns there as a line does, round.
    if (cutStart && joinedStart) {
        QPainterPath turn;
        turn.addEllipse(line.first(), stroke / 2, stroke / 2);
        shape = shape.united(turn);
    }
    return shape;
}

}

namespace LineStroke {

QRect area(const QPointF &from, const QPointF &to, double width, const LineStyle &style, double reached)
{
    const LinePath path(from, to, style.arc);
    if (style.plain())
        return area(from, reached >= 1 ? to : path.at(reached), width);
    const QRectF box = reached >= 1 ? path.bounds() : path.points(0, reached).boundingRect();
    // An outlined dash's ends reach past the line's side by its outline.
    const int margin = int(std::ceil(width / 2.0 + 2.0 * style.outline)) + 2;
    return box.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

void draw(QPainter &painter, const QPointF &from, const QPointF &to, double width, const QColor &color,
          const LineStyle &style, Layer layer, double reached)
{
    const bool outline = layer == Layer::Outline;
    if (outline && style.outline <= 0)
        return;
    const double stroke = outline ? width + 2.0 * style.outline : width;
    const QColor &paint = outline ? style.outlineColor : color;
    const LinePath path(from, to, style.arc);
    if (style.pattern == LineStyle::Pattern::Solid && path.straight()) {
        draw(painter, from, reached >= 1 ? to : path.at(reached), stroke, paint);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (style.pattern == LineStyle::Pattern::Solid) {
        painter.setPen(QPen(paint, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(path.points(0, std::min(reached, 1.0)));
        painter.restore();
        return;
    }
    const double length = path.length();
    // What lies outside the painter's clip or device is not drawn: a camera close on a
    // long line shows a few of its dashes.
    const QRectF visible = painter.hasClipping() ? painter.clipBoundingRect()
                                                  : QRectF(0, 0, painter.device()->width(), painter.device()->height());
    const double end = std::min(reached, 1.0) * length;
    if (reached < 1)
        cutAtHead(painter, path, reached, stroke);
    const bool dashes = style.pattern == LineStyle::Pattern::Dashed;
    const double period = (dashes ? dashPeriod : dotPeriod) * width;
    const double piece = dashes ? dashLength * width : 0;
    // The first piece that reaches into the line; phase is where the line starts.
    const double first = std::floor(style.phase * width / period);
    for (double k = first; length > 0; ++k) {
        const double s0 = k * period - style.phase * width;
        if (s0 >= length || s0 - stroke >= end)
            break;
        // A dot belongs to the line its centre lies on.
        if (!dashes && s0 < 0)
            continue;
        const double s1 = s0 + piece;
        if (s1 <= 0)
            continue;
        const double t0 = std::max(s0, 0.0) / length;
        const double t1 = std::min(s1, length) / length;
        const QRectF near = QPolygonF{path.at(t0), path.at((t0 + t1) / 2), path.at(t1)}.boundingRect();
        if (!near.adjusted(-stroke, -stroke, stroke, stroke).intersects(visible))
            continue;
        painter.fillPath(patternPiece(path, s0, s1, stroke, outline ? style.outline : 0, style.joined), paint);
    }
    painter.restore();
}

}
