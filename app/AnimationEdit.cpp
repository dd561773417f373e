/*
 * Switches the document's animation between two stored options. The first redo is skipped because
 * the change is already made; each redo after an undo applies after again.
 */
#include "app/AnimationEdit.h"

#include "app/RouteDocument.h"

AnimationEdit::AnimationEdit(RouteDocument &document, const AnimationOptions &before,
                             const AnimationOptions &after, QUndoCommand *edit)
    : QUndoCommand(edit)
    , m_document(document)
    , m_before(before)
    , m_after(after)
{
}

void AnimationEdit::undo()
{
    m_document.setAnimation(m_before);
    m_done = false;
}

void AnimationEdit::redo()
{
    if (!m_done)
        m_document.setAnimation(m_after);
    m_done = true;
}
