/*
 * Turns typed angle text into signed decimal degrees. One case-insensitive pattern accepts a
 * hemisphere letter before or after, an optional sign, and degrees. Minutes and seconds may
 * follow, marked by prime symbols or separated by spaces. number() reads each part with a comma
 * taken as a decimal point, and parse() then checks the hemisphere, the fractions, the ranges and
 * the sign.
 */
#include "route/AngleText.h"

#include <QRegularExpression>

#include <cmath>

namespace {

double number(const QString &text)
{
    return QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

}

std::optional<double> AngleText::parse(const QString &text, Axis axis)
{
    // Degrees, then minutes and seconds, each with its sign or a space after it; a
    // hemisphere letter before or after.
    static const QRegularExpression angle(QStringLiteral(
            "^\\s*([NSEWO])?\\s*([+-])?(\\d+(?:[.,]\\d+)?)\\s*(?:°|º)?"
            "(?:\\s*(\\d+(?:[.,]\\d+)?)\\s*(?:'|′|’)"
            "(?:\\s*(\\d+(?:[.,]\\d+)?)\\s*(?:\"|″|''|”)?)?"
            "|\\s+(\\d+(?:[.,]\\d+)?)(?:\\s+(\\d+(?:[.,]\\d+)?))?)?"
            "\\s*([NSEWO])?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = angle.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString before = match.captured(1).toUpper();
    const QString after = match.captured(8).toUpper();
    // Groups 4 and 5 hold minutes and seconds written with marks, groups 6 and 7 those separated
    // by spaces. Only one branch can match, so whichever pair is captured is used.
    const QString minutesText = match.hasCaptured(4) ? match.captured(4) : match.captured(6);
    const QString secondsText = match.hasCaptured(5) ? match.captured(5) : match.captured(7);
    // Joined so that a letter both before and after gives two characters, which is refused below:
    // "N 48 S" gives "NS".
    const QString hemisphere = before + after;
    const bool hasSign = !match.captured(2).isEmpty();
    const QString allowed = axis == Axis::Latitude ? QStringLiteral("NS") : QStringLiteral("EWO");
    // A sign together with a letter is refused ("-48 N"), as is a letter of the other axis (E on a
    // latitude).
    if (hemisphere.size() > 1 || (hemisphere.size() == 1 && (!allowed.contains(hemisphere) || hasSign)))
        return std::nullopt;
    // Only the last part written may have a fraction: "48.5° 30'" means nothing.
    const QString degreesText = match.captured(3);
    const bool fractionInside = (!minutesText.isEmpty() && degreesText.contains(QRegularExpression(QStringLiteral("[.,]"))))
            || (!secondsText.isEmpty() && minutesText.contains(QRegularExpression(QStringLiteral("[.,]"))));
    const double minutes = minutesText.isEmpty() ? 0 : number(minutesText);
    const double seconds = secondsText.isEmpty() ? 0 : number(secondsText);
    if (fractionInside || minutes >= 60 || seconds >= 60)
        return std::nullopt;
    // "48°23'25"N" gives 48 + 23/60 + 25/3600 = 48.39028.
    double degrees = number(degreesText) + minutes / 60 + seconds / 3600;
    if (match.captured(2) == QLatin1String("-") || hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W")
        || hemisphere == QLatin1String("O"))
        degrees = -degrees;
    const double limit = axis == Axis::Latitude ? 90 : 180;
    // Exactly 90 or 180 is accepted, and 90.5 latitude is refused. Non-finite results are refused
    // too.
    if (!std::isfinite(degrees) || std::fabs(degrees) > limit)
        return std::nullopt;
    return degrees;
}
