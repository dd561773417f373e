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
