#pragma once

#include <QList>
#include <QString>

// Counts in French: the noun agrees with its number, singular below two ("0 image",
// "1,5 pixel"), plural from two on ("2 images").
namespace Plural {

// The noun that goes with count.
QString noun(double count, const QString &singular, const QString &plural);

// The count in French digits and its noun: "1 image", "1 234 images".
QString count(qint64 count, const QString &singular, const QString &plural);

// Numbers from 0 counted from 1 in a French list: "3", "3 et 6", "3, 6 et 9".
QString numbers(const QList<qsizetype> &indices);

}
