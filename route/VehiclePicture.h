#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The user's own picture at the head of a leg's line, with its transparency.
class VehiclePicture
{
public:
    // The picture of the file at path, its longer side reduced to RouteLeg::maxVehicleSize
    // at most (no frame shows it larger), so that a large file costs its memory only while
    // it is read; nothing when it does not read, why then saying why.
    static std::optional<QImage> read(const QString &path, QString *why);
};
