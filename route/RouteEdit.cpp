/*
 * Records each change to the route's points as a splice at one index: the points taken out and
 * those put in. Undo puts back the first and redo the second. The factories are called after the
 * change is made on the list. The first redo, which comes when the command is pushed, leaves the
 * list as it is.
 */
#include "route/RouteEdit.h"

#include <algorithm>

RouteEdit::RouteEdit(const QString &text, QList<RoutePoint> &points, int index, const QList<RoutePoint> &removed,
                     const QList<RoutePoint> &inserted)
    : QUndoCommand(text)
    , m_points(points)
    , m_index(index)
    , m_removed(removed)
    , m_inserted(inserted)
{
}

RouteEdit *RouteEdit::added(QList<RoutePoint> &points)
{
    const int last = int(points.size()) - 1;
    return new RouteEdit(QStringLiteral("ajout d'un point"), points, last, {}, {points.at(last)});
}

RouteEdit *RouteEdit::takenLast(QList<RoutePoint> &points, const RoutePoint &removed)
{
    // The point is already gone, so the list's size is where it stood.
    return new RouteEdit(QStringLiteral("dernier point effacé"), points, int(points.size()), {removed}, {});
}

RouteEdit *RouteEdit::cleared(QList<RoutePoint> &points, const QList<RoutePoint> &removed)
{
    return new RouteEdit(QStringLiteral("trajet effacé"), points, 0, removed, {});
}

RouteEdit *RouteEdit::moved(QList<RoutePoint> &points, int index, const RoutePoint &before)
{
    return new RouteEdit(QStringLiteral("point déplacé"), points, index, {before}, {points.at(index)});
}

RouteEdit *RouteEdit::inserted(QList<RoutePoint> &points, int index)
{
    return new RouteEdit(QStringLiteral("point inséré"), points, index, {}, {points.at(index)});
}

RouteEdit *RouteEdit::deleted(QList<RoutePoint> &points, int index, const RoutePoint &removed)
{
    const QString text = QStringLiteral("point supprimé");
    // The piece it started starts at the next point, or a line would cross the gap.
    if (removed.pieceStart && index < points.size() && points.at(index).leg == removed.leg
        && !points.at(index).pieceStart) {
        const RoutePoint next = points.at(index);
        points[index].pieceStart = true;
        // The next point is recorded as it was and as changed, so undo puts back both the deleted
        // point and the old next one.
        return new RouteEdit(text, points, index, {removed, next}, {points.at(index)});
    }
    return new RouteEdit(text, points, index, {removed}, {});
}

void RouteEdit::undo()
{
    splice(m_inserted, m_removed);
    m_done = false;
    QUndoCommand::undo();
}

void RouteEdit::redo()
{
    // m_done starts true, so the first redo does nothing.
    if (!m_done) {
        splice(m_removed, m_inserted);
        m_done = true;
    }
    QUndoCommand::redo();
}

void RouteEdit::splice(const QList<RoutePoint> &out, const QList<RoutePoint> &in)
{
    // The count is clamped to what lies past the index, so removal never runs off the list's end.
    m_points.remove(m_index, std::min(out.size(), m_points.size() - m_index));
    for (qsizetype i = 0; i < in.size(); ++i)
        m_points.insert(m_index + i, in.at(i));
}
