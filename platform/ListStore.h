#pragma once

#include <QStringList>

// An unsorted list of texts with list-box semantics: reading past the end gives
// empty text rather than failing.
class ListStore
{
public:
    void append(const QString &item);
    // Before index; at the end when index is past it.
    void insert(int index, const QString &item);
    void removeAt(int index);
    void clear();
    int count() const;
    QString item(int index) const;

private:
    QStringList m_items;
};
