#pragma once

#include <QUndoCommand>

#include <functional>

// A change of the route that is no edit of its points (its reference points, its
// animation giving way with an edit), made already: undo and redo apply the state
// before or after it.
class DocumentChange : public QUndoCommand
{
public:
    // parent: the edit it comes with, or none for a change of its own in the history.
    DocumentChange(const QString &text, std::function<void()> before, std::function<void()> after,
                   QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    const std::function<void()> m_before;
    const std::function<void()> m_after;
    bool m_done = true;
};
