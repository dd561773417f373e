#pragma once

#include "sequence/AnimationOptions.h"

#include <QUndoCommand>

class RouteDocument;

// A change of the route's animation that comes with an edit of its points (pace
// "time" giving way to the steady speed when a point without a time comes in), made
// already, undone and redone with that edit as its child.
class AnimationEdit : public QUndoCommand
{
public:
    AnimationEdit(RouteDocument &document, const AnimationOptions &before, const AnimationOptions &after,
                  QUndoCommand *edit);

    void undo() override;
    void redo() override;

private:
    RouteDocument &m_document;
    const AnimationOptions m_before;
    const AnimationOptions m_after;
    bool m_done = true;
};
