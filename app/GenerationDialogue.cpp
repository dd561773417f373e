/*
 * Carries a generation run's exchanges with the user through Services. prepare runs before the
 * run: it checks the settings, then lists the files the output would meet, asks before deleting
 * them, and reports what could not be deleted. While the run goes on, the generator calls
 * canvasChanged, goesOn, failed and milliseconds. Each of the first two pumps events, so clicks
 * and keys are handled between frames.
 */
#include "app/GenerationDialogue.h"

#include "platform/FileListing.h"
#include "sequence/FrameName.h"
#include "sequence/OverwriteConfirmation.h"
#include "sequence/SequenceGenerator.h"
#include "widgets/Services.h"

GenerationDialogue::GenerationDialogue(Services &services, std::function<bool()> goesOn)
    : m_services(services)
    , m_goesOn(std::move(goesOn))
{
}

bool GenerationDialogue::prepare(SequenceGenerator &generator, FileListing &listing, const QString &prefix,
                                 std::optional<int> startNumber, std::optional<int> framesPerPoint,
                                 const AnimationOptions &options)
{
    using Code = Services::MessageCode;
    // Settings first: nothing is deleted for a run that could not take place.
    if (const auto refusal = generator.check(prefix, startNumber, framesPerPoint, options)) {
        // A refusal marked as a notice is shown as information, and any other refusal as a
        // warning.
        m_services.messageBox(refusal->text, refusal->notice ? Code::Information : Code::Exclamation);
        return false;
    }
    // The question is about this output's files alone, as they are now: frames another
    // program put there since the last look too.
    listing.setOutput(Output::extension(options.output), FrameName::filesForm(options.output));
    // With no older files there is nothing to ask or delete.
    if (listing.count() == 0)
        return true;
    if (m_services.messageBox(OverwriteConfirmation::question(listing), Code::OkCancel | Code::Exclamation)
        == Services::Answer::Cancel)
        return false;
    // A failed deletion is only reported; whether the run may start is decided afterwards by
    // cleared.
    const QString problem = OverwriteConfirmation::deleteFiles(listing);
    if (!problem.isEmpty())
        m_services.messageBox(problem, Code::OkOnly | Code::Critical);
    return OverwriteConfirmation::cleared(listing);
}

void GenerationDialogue::canvasChanged()
{
    m_services.pumpEvents();
}

bool GenerationDialogue::goesOn()
{
    // Events are pumped first, so a click or Escape handled there is already reflected when
    // m_goesOn is asked.
    m_services.pumpEvents();
    return m_goesOn();
}

void GenerationDialogue::failed(const QString &message)
{
    m_services.messageBox(message, Services::MessageCode::Critical);
}

qint64 GenerationDialogue::milliseconds()
{
    return m_services.milliseconds();
}
