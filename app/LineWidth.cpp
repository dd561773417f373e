#include "app/LineWidth.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <limits>

namespace LineWidth {

std::optional<int> fromText(const QString &text)
{
    // The user's number syntax: surrounding spaces do not count, and a number is
    // written either in the plain form ("2.5", "-3") or in the form of the desktop's
    // locale ("2,5" in French). Anything else, an empty text included, is no number.
    const std::optional<double> value = NumberText::parse(text);
    if (!value)
        return std::nullopt;
    // A number that makes no usable width still draws: the nearest whole number, at
    // least one pixel, and within 16 bits. Points take this whole number, so no
    // fraction ever reaches them.
    constexpr double widest = std::numeric_limits<qint16>::max();
    return int(NumberText::nearestWhole(std::clamp(*value, 1.0, widest)));
}

}
