#pragma once

#include <QString>
#include <QtGlobal>

// What a generation run tells the one who started it while it runs, and the one
// question it asks: whether to go on. The window pumps its events here, so a click or
// Escape stops the run within a frame.
class GenerationObserver
{
public:
    virtual ~GenerationObserver() = default;
    // The canvas was cleared before the first frame, or finished after the last.
    virtual void canvasChanged() = 0;
    // Asked once each frame is drawn, before it goes to the writer, and again every few
    // milliseconds while the writer has no room for it: false ends the run there.
    virtual bool goesOn() = 0;
    // A file could not be written and the run stops: message says which, why, and what
    // is kept, in words for the user.
    virtual void failed(const QString &message) = 0;
    // A steady clock in milliseconds from an arbitrary start.
    virtual qint64 milliseconds() = 0;
};
