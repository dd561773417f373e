#include "route/IsoTime.h"

#include <QDateTime>

std::optional<qint64> IsoTime::parse(QStringView text)
{
    QDateTime time = QDateTime::fromString(text.trimmed().toString(), Qt::ISODateWithMs);
    // A date alone reads as midnight; a track's time always has its hour.
    if (!time.isValid() || !text.contains(QLatin1Char('T')))
        return std::nullopt;
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

QString IsoTime::text(qint64 msecs)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return time.toString(msecs % 1000 == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}
