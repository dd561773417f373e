/*
 * Builds French count phrases: noun chooses by absolute value below two, count puts French-grouped
 * digits before it, and numbers lists indices counted from one.
 */
#include "platform/Plural.h"

#include <QLocale>

#include <cmath>

QString Plural::noun(double count, const QString &singular, const QString &plural)
{
    return std::fabs(count) < 2 ? singular : plural;
}

QString Plural::count(qint64 count, const QString &singular, const QString &plural)
{
    return QLocale(QLocale::French, QLocale::France).toString(count) + QLatin1Char(' ')
            + noun(double(count), singular, plural);
}

QString Plural::numbers(const QList<qsizetype> &indices)
{
    QStringList numbers;
    for (qsizetype index : indices)
        numbers << QString::number(index + 1);
    const QString last = numbers.isEmpty() ? QString() : numbers.takeLast();
    // One number stands alone; more are joined by commas, the last by " et "; no indices give
    // empty text.
    return numbers.isEmpty() ? last : numbers.join(QStringLiteral(", ")) + QStringLiteral(" et ") + last;
}
