#pragma once

#include <QString>

class Canvas;
class Services;

// The "Image" command: lets the user pick a picture, typically a map, and makes it
// the canvas background at its own pixel size. The route's points are not touched.
class PictureChooser
{
public:
    PictureChooser(Canvas &canvas, Services &services);

    // Cancelling, or a file that does not read as a picture, leaves the canvas as it
    // was, without a message box; the mouse pointer is the default again in every case.
    // The path of the picture loaded, or empty text when none was; problem then says
    // why in a sentence for the user, or stays empty after a cancel.
    QString chooseAndLoad(QString *problem);
    // Makes the picture at path the background; false, and the canvas untouched, when
    // it does not read as a picture.
    bool load(const QString &path);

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
