#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QIODevice;

// Pictures as the canvas background takes them, typically maps, at their own pixel
// size.
class PictureLoader
{
public:
    // Any format Qt reads, turned upright by its orientation tag and made opaque.
    // Nothing for data that is no picture, is cut short, or claims a size beyond
    // what a map needs, so hostile files cost neither a crash nor runaway memory;
    // why then says which, in words for the user.
    static std::optional<QImage> read(QIODevice &device, QString *why = nullptr);
    // The same, its transparency kept: a picture that goes over the map.
    static std::optional<QImage> readWithTransparency(QIODevice &device, QString *why = nullptr);

    // The Open dialog's entries: "Image" for BMP and "Photo" for JPG first, then every
    // picture read here, all together and format by format, then every file.
    static QString fileFilter();
    // Its entry "Toutes les images", counted from 0.
    static constexpr int everyPictureEntry = 2;
};
