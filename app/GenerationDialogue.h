#pragma once

#include "sequence/AnimationOptions.h"
#include "sequence/GenerationObserver.h"

#include <QString>

#include <functional>
#include <optional>

class FileListing;
class SequenceGenerator;
class Services;

// GO's exchanges with the user around a generation run, through the desktop services:
// why the run cannot start, whether older files of the prefix may go, why a file could
// not be written; and the events pumped while it runs, so that a click or Escape stops
// it within a frame.
class GenerationDialogue : public GenerationObserver
{
public:
    // goesOn: asked after the events of each frame are handled; false stops the run.
    GenerationDialogue(Services &services, std::function<bool()> goesOn);

    // Whether the run may start: the generator's own checks, then the older files of
    // the prefix, which go only with the user's consent. False when the run must not
    // start; the user has been told why, unless they refused to let older files go.
    bool prepare(SequenceGenerator &generator, FileListing &listing, const QString &prefix,
                 std::optional<int> startNumber, std::optional<int> framesPerPoint,
                 const AnimationOptions &options = AnimationOptions());

    void canvasChanged() override;
    bool goesOn() override;
    void failed(const QString &message) override;
    qint64 milliseconds() override;

private:
    Services &m_services;
    std::function<bool()> m_goesOn;
};
