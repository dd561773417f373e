#pragma once

#include "route/RouteLeg.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QTransform>

#include <optional>

class QPainter;

// The picture that runs at the head of a leg's line, in frame pixels whatever the
// camera's zoom, and how it follows the way the line goes.
class VehicleMarker
{
public:
    // Side: a side view (car, train, boat, bike), mirrored to face the way and turned
    // with the slope within a quarter turn, never upside down. Above: seen from above
    // (the plane), turned fully with the heading. Upright: a walker or the user's
    // picture, only mirrored to face left or right.
    enum class Facing { Side, Above, Upright };

    // picture: drawn facing left (facesLeft) or right.
    VehicleMarker(const QImage &picture, Facing facing, bool facesLeft);
    // A leg's vehicle: ours, at their own size or the leg's, or the user's picture with
    // its longer side at the leg's size (facing right, as pictures of vehicles mostly
    // are drawn); nothing for none.
    static std::optional<VehicleMarker> of(const RouteLeg &leg);
    // The longer side leg's vehicle runs at, in frame pixels: its size, or the size ours
    // are drawn at when it has none of its own; 0 for none.
    static int longerSide(const RouteLeg &leg);

    // The area the picture covers with its centre on head, facing heading (degrees,
    // y down: 0 right, 90 down), and draws it there.
    QRect area(const QPointF &head, double heading) const;
    void draw(QPainter &painter, const QPointF &head, double heading) const;

    const QImage &picture() const { return m_picture; }

private:
    QTransform transform(const QPointF &head, double heading) const;
    // The picture with its centre on the origin.
    QRectF centred() const;

    QImage m_picture;
    Facing m_facing;
    bool m_facesLeft;
};
