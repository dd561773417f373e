/*
 * Finds a label's point in the journey's flat point list from its leg and its index within that
 * leg, maps side names to the enum by position, and carries labels across a splice of points. Both
 * lookups rely on the points being ordered by leg.
 */
#include "route/RouteLabel.h"

#include "route/RoutePoint.h"

#include <algorithm>

const QColor RouteLabel::initialColor(0x20, 0x20, 0x20);
const QColor RouteLabel::initialHalo(Qt::white);
const QStringList RouteLabel::sideNames{QStringLiteral("auto"), QStringLiteral("left"), QStringLiteral("right"),
                                        QStringLiteral("above"), QStringLiteral("below")};

namespace {

// The index of leg's first point; the legs' points follow each other in order.
qsizetype firstOfLeg(const QList<RoutePoint> &points, int leg)
{
    // Binary search by leg: legs 0, 0, 1, 1, 1 give 2 for leg 1, and the list's size for a leg
    // past the last.
    return std::lower_bound(points.cbegin(), points.cend(), leg,
                            [](const RoutePoint &point, int value) { return point.leg < value; })
            - points.cbegin();
}

}

QString RouteLabel::nameOf(Side side)
{
    return sideNames.value(qsizetype(side));
}

std::optional<RouteLabel::Side> RouteLabel::sideNamed(const QString &name)
{
    const qsizetype index = sideNames.indexOf(name);
    return index < 0 ? std::nullopt : std::optional<Side>(Side(index));
}

std::optional<int> RouteLabel::indexIn(const QList<RoutePoint> &points) const
{
    const qsizetype index = firstOfLeg(points, leg) + point;
    // The index must stay inside the list and inside the leg: with those legs, leg 1 point 3 gives
    // 5, past the end.
    if (point < 0 || index >= points.size() || points.at(index).leg != leg)
        return std::nullopt;
    return int(index);
}

QList<RouteLabel> RouteLabel::afterSplice(const QList<RouteLabel> &labels, const QList<RoutePoint> &before,
                                          const QList<RoutePoint> &after, int index, qsizetype removed,
                                          qsizetype inserted)
{
    QList<RouteLabel> kept;
    for (const RouteLabel &label : labels) {
        const std::optional<int> at = label.indexIn(before);
        if (!at)
            continue;
        qsizetype moved = *at;
        // Example, index 4, removed 2, inserted 3: a label at 7 moves to 8, and those at 4 and 5
        // go, unless one point replaces one.
        if (*at >= index + removed)
            moved += inserted - removed;
        else if (*at >= index && !(removed == 1 && inserted == 1))
            continue;
        if (moved >= after.size())
            continue;
        RouteLabel followed = label;
        // Leg and point are recounted in after, whose leg boundaries may differ from before's.
        followed.leg = after.at(moved).leg;
        followed.point = int(moved - firstOfLeg(after, followed.leg));
        kept << followed;
    }
    return kept;
}
