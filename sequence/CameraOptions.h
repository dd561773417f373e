#pragma once

#include <QJsonObject>
#include <QRgb>
#include <QSize>
#include <QString>

#include <optional>

// What the frames of an animation show of the picture, and at what size. The default,
// frames at the picture's own size, makes every other key irrelevant.
struct CameraOptions
{
    // Whole: the whole picture fitted in the frame; route: the route's bounds and a
    // margin, fitted; follow: the camera follows the head of the line.
    enum class Mode { Whole, Route, Follow };

    static constexpr int minSide = 16;
    static constexpr int maxSide = 8192;
    static constexpr double minZoom = 0.05;
    static constexpr double maxZoom = 8;
    static constexpr double maxSeconds = 10;
    static constexpr double minScreenSpeed = 0.01;
    static constexpr double maxScreenSpeed = 5;

    // Empty: frames at the picture's size.
    QSize size;
    Mode mode = Mode::Whole;
    // Follow only: frame pixels per picture pixel.
    double zoom = 1;
    // Follow only: each frame's zoom chosen from the head's pace instead, from low to
    // high (low <= high), as close to high as keeps the head crossing the frame at
    // most screenSpeed frame widths a second.
    struct AutoZoom
    {
        double low = 0.1;
        double high = 2;
        double screenSpeed = 0.25;
        bool operator==(const AutoZoom &other) const;
    };
    bool automaticZoom = false;
    AutoZoom autoZoom;
    // Follow only: the animation begins and ends on the route's view, the camera taking
    // ease seconds to move in to the head and back out.
    bool overview = true;
    double ease = 2;
    // Follow only: how much the camera's path is smoothed, in seconds.
    double smoothing = 1;
    // Shows where the frame reaches beyond the picture. Opaque; the route file keeps it
    // as a colour value, red in the lowest byte.
    QRgb background = qRgb(0, 0, 0);

    bool followsPicture() const { return size.isEmpty(); }

    // Reads the object found at prefix ("animation.camera"): missing keys take their
    // defaults; a value of the wrong kind or out of range refuses it, error naming the key.
    static std::optional<CameraOptions> fromJson(const QJsonObject &object, const QString &prefix,
                                                 QString *error);
    // Every key, defaults included, but for the automatic zoom's keys, which are
    // written only away from their defaults.
    QJsonObject toJson() const;

    // "map" or "1920x1080"; the size from such a text, empty for "map", nothing for
    // anything else.
    static QString sizeText(const QSize &size);
    static std::optional<QSize> sizeFromText(const QString &text);

    bool operator==(const CameraOptions &other) const;
};
