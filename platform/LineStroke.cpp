#include "platform/LineStroke.h"

#include <QImage>
#include <QPainter>
#include <QPen>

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

QRect draw(QImage &image, const QPointF &from, const QPointF &to, int width, const QColor &color)
{
    QPainter painter(&image);
    draw(painter, from, to, width, color);
    return area(from, to, width) & image.rect();
}

}
