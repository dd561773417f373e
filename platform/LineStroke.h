#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>

class QImage;
class QPainter;

// How every line of a route is drawn, on the canvas or on a frame of an animation.
namespace LineStroke {

// The drawn position of a point: on the picture's pixel grid, at the centre of the
// pixel for an odd width and at its top-left corner for an even one, so that a
// horizontal or vertical line of width w covers exactly w rows or columns.
QPointF snap(const QPointF &pixels, int width);

// The area a line drawn from one position to another may touch, pen and
// anti-aliasing included, before it is drawn. Widths may have fractions where a
// route is drawn through a camera's zoom.
QRect area(const QPointF &from, const QPointF &to, double width);

// Draws from one snapped position to another and returns the area it touched.
QRect draw(QImage &image, const QPointF &from, const QPointF &to, int width, const QColor &color);
// The same with a painter of the caller's.
void draw(QPainter &painter, const QPointF &from, const QPointF &to, double width, const QColor &color);

}
