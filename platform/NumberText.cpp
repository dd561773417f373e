/*
 * Turns typed text into numbers: parse tries the plain C form before the system locale's, and
 * toWhole rounds its result, halves to even, and keeps it only inside the given bounds.
 */
#include "platform/NumberText.h"

#include <QLocale>

#include <cfenv>
#include <cmath>

namespace NumberText {

std::optional<double> parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    for (const QLocale &locale : {QLocale::c(), QLocale::system()}) {
        bool ok = false;
        const double value = locale.toDouble(trimmed, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

double nearestWhole(double value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even unless
    // someone changed it; say so explicitly rather than rely on it.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(value);
    // Restored so that other code keeps the rounding mode it set.
    std::fesetround(previous);
    return whole;
}

std::optional<qint64> toWhole(const QString &text, qint64 min, qint64 max)
{
    const std::optional<double> value = parse(text);
    if (!value)
        return std::nullopt;
    const double whole = nearestWhole(*value);
    // The bounds are checked on the rounded value, so "2.5" with max 2 passes as 2, while "3.5"
    // becomes 4 and fails.
    if (whole < double(min) || whole > double(max))
        return std::nullopt;
    return static_cast<qint64>(whole);
}

}
