/*
 * Packs red, green and blue into the low three bytes and back, converting any colour to RGB first.
 */
#include "platform/ColorValue.h"

namespace ColorValue {

qint64 fromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return qint64(rgb.red()) | (qint64(rgb.green()) << 8) | (qint64(rgb.blue()) << 16);
}

QColor toColor(qint64 value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

}
