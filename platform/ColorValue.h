#pragma once

#include <QColor>

// A colour as one 32-bit number: red in the lowest byte, then green, then blue,
// highest byte 0. Blue (0, 0, 255) is 16711680.
namespace ColorValue {
qint64 fromColor(const QColor &color);
QColor toColor(qint64 value);
}
