/*
 * Builds a leg's marker from a built-in picture or the user's picture, and works out the transform
 * that places, turns and mirrors it at the line's head. area and draw share that transform, so the
 * reported area matches what is drawn.
 */
#include "sequence/VehicleMarker.h"

#include "resources/BuiltInPictures.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

VehicleMarker::VehicleMarker(const QImage &picture, Facing facing, bool facesLeft)
    : m_picture(picture)
    , m_facing(facing)
    , m_facesLeft(facesLeft)
{
}

namespace {

using Vehicle = RouteLeg::Vehicle;
using Drawn = BuiltInPictures::Vehicle;
using Facing = VehicleMarker::Facing;

// Ours, as drawn and facing; nothing for none and the user's picture.
std::optional<std::pair<Drawn, Facing>> ours(Vehicle vehicle)
{
    static const std::tuple<Vehicle, Drawn, Facing> drawn[] = {
            {Vehicle::Car, Drawn::Car, Facing::Side},     {Vehicle::Plane, Drawn::Plane, Facing::Above},
            {Vehicle::Train, Drawn::Train, Facing::Side}, {Vehicle::Boat, Drawn::Boat, Facing::Side},
            {Vehicle::Bike, Drawn::Bike, Facing::Side},   {Vehicle::Walk, Drawn::Walker, Facing::Upright}};
    for (const auto &[which, picture, facing] : drawn) {
        if (which == vehicle)
            return std::pair{picture, facing};
    }
    return std::nullopt;
}

}

std::optional<VehicleMarker> VehicleMarker::of(const RouteLeg &leg)
{
    // Ours are all drawn facing left.
    if (const auto drawn = ours(leg.vehicle))
        return VehicleMarker(BuiltInPictures::vehicleImage(drawn->first, leg.vehicleSize), drawn->second, true);
    // Only a Picture leg with a non-null image gets a marker from here.
    if (leg.vehicle != Vehicle::Picture || leg.vehicleImage.isNull())
        return std::nullopt;
    // The longer side is brought to the leg's size, keeping proportions: a 300x100 picture at size
    // 60 gives 60x20. A zero result is raised to 1x1.
    const QSize size = leg.vehicleImage.size().scaled(leg.vehicleSize, leg.vehicleSize, Qt::KeepAspectRatio);
    const QImage picture = leg.vehicleImage.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                                   Qt::SmoothTransformation);
    return VehicleMarker(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), Facing::Upright, false);
}

int VehicleMarker::longerSide(const RouteLeg &leg)
{
    const auto drawn = ours(leg.vehicle);
    // A positive leg size wins; otherwise built-in vehicles fall back to the longer side of their
    // drawn size.
    if (leg.vehicleSize > 0 || !drawn)
        return leg.vehicleSize;
    const QSize own = BuiltInPictures::vehicleSize(drawn->first);
    return std::max(own.width(), own.height());
}

QTransform VehicleMarker::transform(const QPointF &head, double heading) const
{
    // Going left means the cosine is negative, a heading strictly between 90 and 270 degrees
    // modulo 360.
    const bool goesLeft = std::cos(heading * M_PI / 180) < 0;
    QTransform transform;
    transform.translate(head.x(), head.y());
    // Take a left-facing car. At heading 150 it goes left, so it turns by -30 and is not mirrored.
    // At heading 30 it turns by 30 and is mirrored.
    switch (m_facing) {
    case Facing::Side:
        // Drawn as it is the way it faces, mirrored the other, then turned by what is
        // left of the heading, within a quarter turn either way.
        transform.rotate(std::remainder(goesLeft ? heading - 180 : heading, 360.0));
        break;
    case Facing::Above:
        // The extra half turn makes a left-facing picture point along heading 0 before it turns;
        // there is no mirroring.
        transform.rotate(std::remainder(m_facesLeft ? heading - 180 : heading, 360.0));
        return transform;
    case Facing::Upright:
        break;
    }
    // Qt applies the last added operation to the picture first, so the mirroring happens before
    // the turn.
    if (goesLeft != m_facesLeft)
        transform.scale(-1, 1);
    return transform;
}

QRectF VehicleMarker::centred() const
{
    return QRectF(-m_picture.width() / 2.0, -m_picture.height() / 2.0, m_picture.width(), m_picture.height());
}

QRect VehicleMarker::area(const QPointF &head, double heading) const
{
    return transform(head, heading).mapRect(centred()).toAlignedRect().adjusted(-2, -2, 2, 2);
}

void VehicleMarker::draw(QPainter &painter, const QPointF &head, double heading) const
{
    // save and restore keep the transform and render hints off the caller's painter.
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(transform(head, heading));
    painter.drawImage(centred(), m_picture);
    painter.restore();
}
