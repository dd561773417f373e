/*
 * Takes the record's fields one at a time, n times; once no comma is left, each further step takes
 * that same last field again.
 */
#include "route/PointRecord.h"

QString ExtractField(const QString &record, int n)
{
    QString result;
    QString rest = record;
    for (int i = 0; i < n; ++i) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            result = rest;
        } else {
            result = rest.left(comma);
            rest = rest.mid(comma + 1);
        }
    }
    return result;
}
