/*
 * Maps vehicles and line patterns to and from their route-file names by position in the name
 * lists, builds the line's LineStyle from the leg, and keeps the vehicle fields in step when the
 * vehicle changes. Picture lies past the seven vehicle names, so nameOf gives it an empty string.
 */
#include "route/RouteLeg.h"

#include <cmath>

const QStringList RouteLeg::vehicleNames{QStringLiteral("none"),  QStringLiteral("car"),
                                         QStringLiteral("plane"), QStringLiteral("train"),
                                         QStringLiteral("boat"),  QStringLiteral("bike"),
                                         QStringLiteral("walk")};
const QStringList RouteLeg::lineNames{QStringLiteral("solid"), QStringLiteral("dashed"),
                                      QStringLiteral("dotted")};

namespace {

template<typename Choice>
std::optional<Choice> named(const QStringList &names, const QString &name)
{
    // The name's position is the enum value; an unknown name, compared exactly, gives nothing.
    const qsizetype index = names.indexOf(name);
    return index < 0 ? std::nullopt : std::optional<Choice>(Choice(index));
}

}

qint64 RouteLeg::pauseFrames(double fps) const
{
    // Halves up: 1.5 seconds at 25 fps is 37.5 frames, giving 38.
    return qint64(std::floor(pauseAfter * fps + 0.5));
}

LineStyle RouteLeg::lineStyle() const
{
    LineStyle style;
    style.pattern = line;
    style.arc = arc;
    if (outline) {
        style.outline = outline->width;
        style.outlineColor = outline->color;
    }
    return style;
}

bool RouteLeg::plain() const
{
    return pauseAfter == 0 && (vehicle == Vehicle::None || vehicle == Vehicle::Car) && vehicleSize == 0
            && line == Line::Solid && !outline && arc == 0;
}

void RouteLeg::setVehicle(Vehicle to)
{
    vehicle = to;
    // None has no size; leaving Picture drops both its path and its decoded image.
    if (to == Vehicle::None)
        vehicleSize = 0;
    if (to != Vehicle::Picture) {
        vehiclePicture.clear();
        vehicleImage = QImage();
    }
}

QString RouteLeg::nameOf(Vehicle vehicle)
{
    return vehicleNames.value(qsizetype(vehicle));
}

std::optional<RouteLeg::Vehicle> RouteLeg::vehicleNamed(const QString &name)
{
    return named<Vehicle>(vehicleNames, name);
}

QString RouteLeg::nameOf(Line line)
{
    return lineNames.value(qsizetype(line));
}

std::optional<RouteLeg::Line> RouteLeg::lineNamed(const QString &name)
{
    return named<Line>(lineNames, name);
}
