#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The program's own pictures, drawn as SVG and rendered at their fixed sizes.
namespace BuiltInPictures {
// 400 x 300, opaque: the canvas picture until a map is loaded.
QImage canvas();
// 47 x 40 red car, facing left; the image serves where no window is, as the marker.
QPixmap car();
QImage carImage();
// 32 x 32 white cross on red.
QPixmap quitCross();
// 32 x 32 blue question mark.
QPixmap questionMark();
// The red pick-up truck, for window icons.
QIcon truckIcon();
// 330 x 191 road scene of the about box.
QPixmap about();
}
