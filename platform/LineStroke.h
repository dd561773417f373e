#pragma once

#include "platform/LineStyle.h"

#include <QColor>
#include <QPointF>
#include <QRect>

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

// Draws from one snapped position to another.
void draw(QPainter &painter, const QPointF &from, const QPointF &to, double width, const QColor &color);

// The two layers of a route: every outline goes under every line, so that a crossing
// reads well.
enum class Layer { Outline, Line };

// The area a line in its style may touch as far as fraction reached of its way (the
// whole line at 1), its bulge, pattern and outline included.
QRect area(const QPointF &from, const QPointF &to, double width, const LineStyle &style, double reached = 1);
// Draws one layer of a line in its style as far as fraction reached of its way. Dashes
// and dots are drawn whole where they stand along the line and cut behind the head, so
// that a piece of them keeps its pixels while the line grows. Their size follows the
// width: dashes 3 widths long with flat ends and gaps of 2, round dots of the width's
// diameter every 2 widths.
void draw(QPainter &painter, const QPointF &from, const QPointF &to, double width, const QColor &color,
          const LineStyle &style, Layer layer, double reached = 1);

}
