#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct RoutePoint;

// The name of a place, written on the map beside a point of the journey: point `point`
// (from 0) of leg `leg`.
struct RouteLabel
{
    // Where the text stands from its point; Auto puts it away from the line there.
    enum class Side { Auto, Left, Right, Above, Below };

    static constexpr int maxText = 200;
    // The letters' height, as a share of the frame's height.
    static constexpr double minSize = 0.01;
    static constexpr double maxSize = 0.2;
    static constexpr double initialSize = 0.035;
    static const QColor initialColor;
    static const QColor initialHalo;

    int leg = 0;
    int point = 0;
    QString text;
    Side side = Side::Auto;
    double size = initialSize;
    QColor color = initialColor;
    QColor halo = initialHalo;

    // As route files name them, in the order of the enum.
    static const QStringList sideNames;
    static QString nameOf(Side side);
    static std::optional<Side> sideNamed(const QString &name);

    // The index of its point among all the journey's points; nothing when the journey
    // has no such point.
    std::optional<int> indexIn(const QList<RoutePoint> &points) const;
    // The labels once the points at `index` (removed, taken out of before) are replaced by
    // inserted of them (after): those of points taken out go, except where one point
    // takes the place of one (a point moved keeps its name); later ones follow theirs.
    static QList<RouteLabel> afterSplice(const QList<RouteLabel> &labels, const QList<RoutePoint> &before,
                                         const QList<RoutePoint> &after, int index, qsizetype removed,
                                         qsizetype inserted);

    bool operator==(const RouteLabel &other) const
    {
        return leg == other.leg && point == other.point && text == other.text && side == other.side
                && size == other.size && color == other.color && halo == other.halo;
    }
    bool operator!=(const RouteLabel &other) const { return !(*this == other); }
};
