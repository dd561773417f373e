#pragma once

#include <QString>

#include <optional>

// A latitude or a longitude as a person types it: decimal degrees with a point or a
// comma ("48.3904", "-4,4861"), or degrees, minutes and seconds with a hemisphere
// ("48°23'25"N", "4° 29′ 10″ O", "48 23.5 N"). West may be written W or O (ouest).
class AngleText
{
public:
    enum class Axis { Latitude, Longitude };

    // Degrees, negative south and west; nothing for text that is no angle of the axis
    // or lies beyond ±90 (latitude) or ±180 (longitude).
    static std::optional<double> parse(const QString &text, Axis axis);
};
