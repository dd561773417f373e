#include "platform/Twips.h"

#include <cmath>

namespace Twips {

int fromPixels(double pixels)
{
    // Whole pixels only: a point clicked sits on a pixel.
    return static_cast<int>(std::lround(pixels)) * perPixel;
}

QPointF toPixels(const QPointF &twips)
{
    return twips / perPixel;
}

QRect toPixels(const QRect &twips)
{
    return QRect(twips.x() / perPixel, twips.y() / perPixel, twips.width() / perPixel,
                 twips.height() / perPixel);
}

}
