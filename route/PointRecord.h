#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

#include <optional>

// The n-th field (from 1) of a comma-separated record. A field number below 1 gives
// empty text; one past the last field gives the last field.
QString recordField(const QString &record, int n);

// One point of the route. Its record is "X,Y,Width,Color": the position in twips, the
// width text and the colour value of the segment that ends at this point.
struct PointRecord
{
    QPointF position;
    int width = 1;
    QColor color;

    static QString format(const QPointF &twips, const QString &width, qint64 colorValue);

    // Fields 1 and 2 read back as 32-bit integers, so that maps wider than 32767
    // twips (about 2184 pixels) take points everywhere.
    static std::optional<QPointF> readPosition(const QString &record);
    // Nothing when a field does not convert.
    static std::optional<PointRecord> read(const QString &record);
};
