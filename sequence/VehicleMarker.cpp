#include "sequence/VehicleMarker.h"

#include "resources/BuiltInPictures.h"

#include <QPainter>

#include <cmath>

VehicleMarker::VehicleMarker(const QImage &picture, Facing facing, bool facesLeft)
    : m_picture(picture)
    , m_facing(facing)
    , m_facesLeft(facesLeft)
{
}

std::optional<VehicleMarker> VehicleMarker::of(const RouteLeg &leg)
{
    using Vehicle = RouteLeg::Vehicle;
    using Drawn = BuiltInPictures::Vehicle;
    switch (leg.vehicle) {
    case Vehicle::None:
        break;
    case Vehicle::Car:
        return VehicleMarker(BuiltInPictures::vehicleImage(Drawn::Car), Facing::Side, true);
    case Vehicle::Plane:
        return VehicleMarker(BuiltInPictures::vehicleImage(Drawn::Plane), Facing::Above, true);
    case Vehicle::Train:
        return VehicleMarker(BuiltInPictures::vehicleImage(Drawn::Train), Facing::Side, true);
    case Vehicle::Boat:
        return VehicleMarker(BuiltInPictures::vehicleImage(Drawn::Boat), Facing::Side, true);
    case Vehicle::Bike:
        return VehicleMarker(BuiltInPictures::vehicleImage(Drawn::Bike), Facing::Side, true);
    case Vehicle::Walk:
        return VehicleMarker(BuiltInPictures::vehicleImage(Drawn::Walker), Facing::Upright, true);
    case Vehicle::Picture: {
        if (leg.vehicleImage.isNull())
            break;
        const QSize size = leg.vehicleImage.size().scaled(leg.vehicleSize, leg.vehicleSize, Qt::KeepAspectRatio);
        const QImage picture = leg.vehicleImage.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation);
        return VehicleMarker(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), Facing::Upright, false);
    }
    }
    return std::nullopt;
}

QTransform VehicleMarker::transform(const QPointF &head, double heading) const
{
    const bool goesLeft = std::cos(heading * M_PI / 180) < 0;
    QTransform transform;
    transform.translate(head.x(), head.y());
    switch (m_facing) {
    case Facing::Side:
        // Drawn as it is the way it faces, mirrored the other, then turned by what is
        // left of the heading, within a quarter turn either way.
        transform.rotate(std::remainder(goesLeft ? heading - 180 : heading, 360.0));
        break;
    case Facing::Above:
        transform.rotate(std::remainder(m_facesLeft ? heading - 180 : heading, 360.0));
        return transform;
    case Facing::Upright:
        break;
    }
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
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setTransform(transform(head, heading));
    painter.drawImage(centred(), m_picture);
    painter.restore();
}
