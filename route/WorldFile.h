#pragma once

#include "route/GeoTransform.h"

#include <QString>

#include <optional>

// A world file beside a map's picture (".jgw", ".pgw", ".bpw" or ".wld", same base
// name): six numbers, one a line, giving the map coordinates of the picture's pixels.
// Coordinates within ±180 and ±90 are longitude and latitude in degrees; others are
// Web Mercator metres.
class WorldFile
{
public:
    // The world file beside the picture; empty text when there is none.
    static QString beside(const QString &picturePath);
    // Nothing when the file does not read or has not the shape of one; problem then
    // says why, naming the file.
    static std::optional<GeoTransform> read(const QString &path, QString *problem);
};
