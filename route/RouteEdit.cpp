#include "route/RouteEdit.h"

#include "platform/ListStore.h"

RouteEdit::RouteEdit(const QString &text, ListStore &records, int index, const QStringList &removed,
                     const QStringList &inserted)
    : QUndoCommand(text)
    , m_records(records)
    , m_index(index)
    , m_removed(removed)
    , m_inserted(inserted)
{
}

RouteEdit *RouteEdit::added(ListStore &records)
{
    const int last = records.count() - 1;
    return new RouteEdit(QStringLiteral("ajout d'un point"), records, last, {}, {records.item(last)});
}

RouteEdit *RouteEdit::takenLast(ListStore &records, const QString &removed)
{
    return new RouteEdit(QStringLiteral("dernier point effacé"), records, records.count(), {removed}, {});
}

RouteEdit *RouteEdit::cleared(ListStore &records, const QStringList &removed)
{
    return new RouteEdit(QStringLiteral("trajet effacé"), records, 0, removed, {});
}

RouteEdit *RouteEdit::moved(ListStore &records, int index, const QString &before)
{
    return new RouteEdit(QStringLiteral("point déplacé"), records, index, {before}, {records.item(index)});
}

RouteEdit *RouteEdit::inserted(ListStore &records, int index)
{
    return new RouteEdit(QStringLiteral("point inséré"), records, index, {}, {records.item(index)});
}

RouteEdit *RouteEdit::deleted(ListStore &records, int index, const QString &removed)
{
    return new RouteEdit(QStringLiteral("point supprimé"), records, index, {removed}, {});
}

void RouteEdit::keepTimes(QList<qint64> &times, const QList<qint64> &before)
{
    m_times = &times;
    m_timesBefore = before;
    m_timesAfter = times;
}

void RouteEdit::undo()
{
    splice(m_inserted, m_removed);
    if (m_times)
        *m_times = m_timesBefore;
    m_done = false;
    QUndoCommand::undo();
}

void RouteEdit::redo()
{
    if (!m_done) {
        splice(m_removed, m_inserted);
        if (m_times)
            *m_times = m_timesAfter;
        m_done = true;
    }
    QUndoCommand::redo();
}

void RouteEdit::splice(const QStringList &out, const QStringList &in)
{
    for (int i = 0; i < out.size(); ++i)
        m_records.removeAt(m_index);
    for (int i = 0; i < in.size(); ++i)
        m_records.insert(m_index + i, in.at(i));
}
