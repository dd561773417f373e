#pragma once

#include <QList>
#include <QPointF>
#include <QTransform>

#include <optional>

// The transform from a map's plane (a projection's, east and north) to its picture
// nearest to points known on both, by least squares.
namespace PlaneFit {

// Scale, rotation and shift, never a mirror: a map whose one scale holds both ways.
// Nothing when the points stand at one place on the plane or on the picture.
std::optional<QTransform> similarity(const QList<QPointF> &plane, const QList<QPointF> &pixels);

// Any affine transform: each axis scaled on its own, and sheared. Nothing when the
// points lie on one line on the plane or on the picture, which would fix nothing.
std::optional<QTransform> affine(const QList<QPointF> &plane, const QList<QPointF> &pixels);

// How much of the points' own errors a fit from them carries to a place at on the
// plane: the variance of where it puts that place, in units of a point's; 1/n at
// their centre, growing with the square of the distance from it. A place far from
// the points is placed far less surely than they are. oneScale: the similarity's,
// otherwise the affine fit's.
double leverage(const QList<QPointF> &plane, const QPointF &at, bool oneScale);

}
