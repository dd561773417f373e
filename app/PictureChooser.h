#pragma once

#include "route/PictureLoader.h"

#include <QImage>
#include <QString>

#include <optional>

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
    // Lets the user pick a picture for something other than the background, in a
    // dialog of that title opened where the last choice was made. The absolute path
    // chosen, or empty text after a cancel; why says why a file chosen does not read
    // as a picture, and stays empty when it does.
    QString chooseFile(const QString &title, QString *why);

private:
    // The Open dialog's choice, or empty text after a cancel; filterIndex: the entry
    // it shows first, then the one it was left on.
    QString askForFile(const QString &title, int *filterIndex);
    // The picture at path, or nothing and the reason in why; the mouse pointer is busy
    // from then on.
    std::optional<QImage> read(const QString &path, QString *why);

    Canvas &m_canvas;
    Services &m_services;
    // The dialog opens where the last choice was made, in this run or one before, the
    // current folder at first, on the entry it was left on, every picture at first.
    QString m_folder;
    int m_filterIndex = PictureLoader::everyPictureEntry;
    int m_otherFilterIndex = PictureLoader::everyPictureEntry;
};
