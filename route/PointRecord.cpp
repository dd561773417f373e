#include "route/PointRecord.h"

#include "platform/ColorValue.h"
#include "platform/NumberText.h"

#include <cmath>

QString recordField(const QString &record, int n)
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

QString PointRecord::format(const QPointF &twips, const QString &width, qint64 colorValue)
{
    return QStringLiteral("%1,%2,%3,%4")
            .arg(std::llround(twips.x()))
            .arg(std::llround(twips.y()))
            .arg(width)
            .arg(colorValue);
}

std::optional<QPointF> PointRecord::readPosition(const QString &record)
{
    const auto x = NumberText::toInt32(recordField(record, 1));
    const auto y = NumberText::toInt32(recordField(record, 2));
    if (!x || !y)
        return std::nullopt;
    return QPointF(double(*x), double(*y));
}

std::optional<PointRecord> PointRecord::read(const QString &record)
{
    const auto position = readPosition(record);
    const auto width = NumberText::toInt16(recordField(record, 3));
    const auto color = NumberText::toInt32(recordField(record, 4));
    if (!position || !width || !color)
        return std::nullopt;
    return PointRecord{*position, int(*width), ColorValue::toColor(*color)};
}
