/*
 * Wraps two callbacks as an undo step for a change already made: m_done starts true, so the redo
 * that comes with pushing it skips m_after.
 */
#include "app/DocumentChange.h"

DocumentChange::DocumentChange(const QString &text, std::function<void()> before, std::function<void()> after,
                               QUndoCommand *parent)
    : QUndoCommand(text, parent)
    , m_before(std::move(before))
    , m_after(std::move(after))
{
}

void DocumentChange::undo()
{
    m_before();
    m_done = false;
}

void DocumentChange::redo()
{
    if (!m_done)
        m_after();
    m_done = true;
}
