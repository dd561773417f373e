#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

// The program's own pictures, drawn as SVG and rendered at their fixed sizes.
namespace BuiltInPictures {
// 400 x 300, opaque: the canvas picture until a map is loaded.
QImage canvas();
// What may run at the head of the line, each at its own size, about the car's: the
// side views (car, train, boat, bike) and the walker face left, and so does the plane,
// seen from above. Each has a white edge, so that it reads on any map.
enum class Vehicle { Car, Plane, Train, Boat, Bike, Walker };
// Images serve where no window is, as the marker: at the vehicle's own size, or drawn
// anew with its longer side at longerSide pixels, its shape kept.
QImage vehicleImage(Vehicle vehicle, int longerSide = 0);
// The vehicle's own size.
QSize vehicleSize(Vehicle vehicle);
// 47 x 40 red car.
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
