#pragma once

#include <QString>

#include <optional>

// What a leg of the journey holds besides its points: the pause after it and what runs
// at the head of its line.
struct RouteLeg
{
    enum class Vehicle { None, Car };

    // Seconds.
    static constexpr double maxPause = 600;

    double pauseAfter = 0;
    Vehicle vehicle = Vehicle::None;

    // The pause's frames at fps, halves up.
    qint64 pauseFrames(double fps) const;

    // As route files name it: "none", "car".
    static QString nameOf(Vehicle vehicle);
    static std::optional<Vehicle> vehicleNamed(const QString &name);

    bool operator==(const RouteLeg &other) const
    {
        return pauseAfter == other.pauseAfter && vehicle == other.vehicle;
    }
    bool operator!=(const RouteLeg &other) const { return !(*this == other); }
};
