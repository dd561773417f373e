#pragma once

#include <QPointF>
#include <QRect>

// Positions and sizes are given in twips, 1/1440 inch; the program assumes 96 dots
// per inch, so one pixel is always 15 twips whatever the screen says.
namespace Twips {
constexpr int perPixel = 15;

int fromPixels(double pixels);
QPointF toPixels(const QPointF &twips);
// Layout rectangles: whole pixels, fractions dropped.
QRect toPixels(const QRect &twips);
}
