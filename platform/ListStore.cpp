/*
 * Wraps a list of texts so that no index passed in fails.
 */
#include "platform/ListStore.h"

#include <algorithm>

void ListStore::append(const QString &item)
{
    m_items.append(item);
}

void ListStore::insert(int index, const QString &item)
{
    // Index -3 inserts at the front, and 99 on a list of two inserts at the end.
    m_items.insert(std::clamp(index, 0, int(m_items.size())), item);
}

void ListStore::removeAt(int index)
{
    if (index >= 0 && index < m_items.size())
        m_items.removeAt(index);
}

void ListStore::clear()
{
    m_items.clear();
}

int ListStore::count() const
{
    return int(m_items.size());
}

QString ListStore::item(int index) const
{
    return m_items.value(index);
}
