#pragma once

#include <QStringList>
#include <QUndoCommand>

class ListStore;

// One change of the route's point records, as the history keeps it: at index, the
// records removed and those put in their place. Every edit is one of these (a click
// adds one record at the end, "tout" removes them all, a move replaces one), so undo
// and redo give back exactly the records of the state they return to.
class RouteEdit : public QUndoCommand
{
public:
    // The edit has been made on the records already: the history's first redo, which
    // comes when it is recorded, leaves them alone.
    RouteEdit(const QString &text, ListStore &records, int index, const QStringList &removed,
              const QStringList &inserted);

    // The common edits, made on records and described.
    static RouteEdit *added(ListStore &records);
    static RouteEdit *takenLast(ListStore &records, const QString &removed);
    static RouteEdit *cleared(ListStore &records, const QStringList &removed);
    static RouteEdit *moved(ListStore &records, int index, const QString &before);
    static RouteEdit *inserted(ListStore &records, int index);
    static RouteEdit *deleted(ListStore &records, int index, const QString &removed);

    // Where the edit was made, and how many records it took out and put in.
    int index() const { return m_index; }
    qsizetype removedCount() const { return m_removed.size(); }
    qsizetype insertedCount() const { return m_inserted.size(); }

    // The points' times follow the edit: times holds them after it, before as they
    // were; undo and redo put each back.
    void keepTimes(QList<qint64> &times, const QList<qint64> &before);

    // Undo and redo also undo and redo the edit's child commands.
    void undo() override;
    void redo() override;

private:
    void splice(const QStringList &out, const QStringList &in);

    ListStore &m_records;
    const int m_index;
    const QStringList m_removed;
    const QStringList m_inserted;
    bool m_done = true;
    QList<qint64> *m_times = nullptr;
    QList<qint64> m_timesBefore;
    QList<qint64> m_timesAfter;
};
