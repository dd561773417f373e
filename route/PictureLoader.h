#pragma once

#include <QImage>
#include <QString>

#include <optional>

class Canvas;
class QIODevice;
class Services;

// The "Image" command: lets the user pick a picture, typically a map, and makes it
// the canvas background at its own pixel size. The route's points are not touched.
class PictureLoader
{
public:
    PictureLoader(Canvas &canvas, Services &services);

    // Cancelling, or a file that does not read as a picture, leaves the canvas as it
    // was, without a message box; the mouse pointer is the default again in every case.
    // The path of the picture loaded, or empty text when none was; problem then says
    // why in a sentence for the user, or stays empty after a cancel.
    QString chooseAndLoad(QString *problem);
    // Makes the picture at path the background; false, and the canvas untouched, when
    // it does not read as a picture.
    bool load(const QString &path);

    // Any format Qt reads, turned upright by its orientation tag and made opaque.
    // Nothing for data that is no picture, is cut short, or claims a size beyond
    // what a map needs, so hostile files cost neither a crash nor runaway memory;
    // why then says which, in words for the user.
    static std::optional<QImage> read(QIODevice &device, QString *why = nullptr);

    // The Open dialog's entries: "Image" for BMP and "Photo" for JPG first, then every
    // picture read here, all together and format by format.
    static QString fileFilter();

private:
    // Empty text when the picture is the background now, the reason otherwise.
    QString readInto(const QString &path);

    Canvas &m_canvas;
    Services &m_services;
    // The dialog opens where the last choice was made, the current folder at first,
    // on the entry it was left on.
    QString m_folder;
    int m_filterIndex = 0;
};
