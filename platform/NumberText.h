#pragma once

#include <QString>

#include <optional>

// Numbers typed by the user, converted the way the settings need them.
namespace NumberText {

// The number syntax: surrounding spaces are ignored; a number is written either in
// the plain form ("2.5", "-3") or in the system locale's form (its decimal separator
// and group separators, e.g. "2,5" in French). Infinity and NaN are no numbers.
std::optional<double> parse(const QString &text);

// Nearest whole number, halves to the even neighbour.
double nearestWhole(double value);

// Nearest whole number, halves to the even neighbour; nothing when the text is no
// number or the result falls outside [min, max].
std::optional<qint64> toWhole(const QString &text, qint64 min, qint64 max);

}
