#pragma once

#include "platform/LineStyle.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

// What a leg of the journey holds besides its points: the pause after it, what runs
// at the head of its line, and how its line looks.
struct RouteLeg
{
    // Picture: the user's own, vehiclePicture.
    enum class Vehicle { None, Car, Plane, Train, Boat, Bike, Walk, Picture };
    using Line = LineStyle::Pattern;

    // A band of colour on each side of the line.
    struct Outline
    {
        int width;
        QColor color;

        bool operator==(const Outline &other) const { return width == other.width && color == other.color; }
        bool operator!=(const Outline &other) const { return !(*this == other); }
    };

    // Seconds.
    static constexpr double maxPause = 600;
    // Pixels.
    static constexpr int minOutline = 1;
    static constexpr int maxOutline = 20;
    // A vehicle's longer side, in frame pixels.
    static constexpr int minVehicleSize = 8;
    static constexpr int maxVehicleSize = 512;
    // How far the leg bows away from a straight line, either side.
    static constexpr double maxArc = 0.5;

    double pauseAfter = 0;
    Vehicle vehicle = Vehicle::None;
    Line line = Line::Solid;
    std::optional<Outline> outline;
    // Only for Vehicle::Picture: the picture's absolute path.
    QString vehiclePicture;
    // The vehicle's longer side in frame pixels, whatever the camera's zoom; always set
    // for a picture, 0 for ours drawn at their own size, and for none.
    int vehicleSize = 0;
    double arc = 0;
    // Only for Vehicle::Picture: the picture itself as VehiclePicture read it, decoded
    // once for every frame to come.
    QImage vehicleImage;

    // The pause's frames at fps, halves up.
    qint64 pauseFrames(double fps) const;
    // How its line looks, from the start of its pattern.
    LineStyle lineStyle() const;
    // Nothing beyond what a route's first version says of its single leg: no pause, no
    // vehicle but the car at its own size, the plain line.
    bool plain() const;
    // Takes vehicle, keeping its size but for none, and its picture only for a picture.
    void setVehicle(Vehicle vehicle);

    // As route files name them, in the order of the enums; the user's picture has no
    // name, its object says it.
    static const QStringList vehicleNames;
    static const QStringList lineNames;
    static QString nameOf(Vehicle vehicle);
    static std::optional<Vehicle> vehicleNamed(const QString &name);
    static QString nameOf(Line line);
    static std::optional<Line> lineNamed(const QString &name);

    // The path stands for the picture it was read from.
    bool operator==(const RouteLeg &other) const
    {
        return pauseAfter == other.pauseAfter && vehicle == other.vehicle && line == other.line
                && outline == other.outline && vehiclePicture == other.vehiclePicture
                && vehicleSize == other.vehicleSize && arc == other.arc;
    }
    bool operator!=(const RouteLeg &other) const { return !(*this == other); }
};
