/*
 * Records every call from the code under test in public lists and answers from queues the test
 * fills beforehand, falling back to a cancel-like default once a queue is empty. The clock moves
 * only when nap is called, so loops that wait on time run the same way every time.
 */
#include "ScriptedServices.h"

#include <QCoreApplication>

Services::Answer ScriptedServices::messageBox(const QString &text, MessageCode code)
{
    messages.append({text, code});
    return answers.isEmpty() ? Answer::Ok : answers.takeFirst();
}

int ScriptedServices::ask(const QString &text, const QString &detail, const QStringList &buttons,
                          int escapeButton)
{
    questions.append({text, detail, buttons, escapeButton});
    return choices.isEmpty() ? 0 : choices.takeFirst();
}

QString ScriptedServices::openFileName(const OpenDialogRequest &request)
{
    openRequests.append(request);
    // -1 marks a request with no filter index, keeping filtersShown one entry per request in
    // openRequests.
    filtersShown.append(request.filterIndex ? *request.filterIndex : -1);
    if (request.filterIndex && !filterAnswers.isEmpty())
        *request.filterIndex = filterAnswers.takeFirst();
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QColor ScriptedServices::chooseColor(const QColor &initial, const QString &title)
{
    colorTitles.append(title);
    colorInitials.append(initial);
    return colorAnswers.isEmpty() ? initial : colorAnswers.takeFirst();
}

void ScriptedServices::pumpEvents()
{
    ++pumps;
    QCoreApplication::processEvents();
    if (onPump)
        onPump();
}

void ScriptedServices::setBusyPointer(bool busy)
{
    busyPointer = busy;
    pointerChanges.append(busy);
}

int ScriptedServices::secondsOfDay()
{
    ++clockReads;
    // Example: clockMs 90500 gives second 90, wrapping each day; no tick fires on the first
    // reading, since m_lastSecond starts at -1.
    const int second = (clockMs / 1000) % 86400;
    if (m_lastSecond >= 0 && second != m_lastSecond && onTick)
        onTick(second);
    m_lastSecond = second;
    return second;
}

qint64 ScriptedServices::milliseconds()
{
    return clockMs;
}

void ScriptedServices::nap()
{
    ++naps;
    clockMs += napStep;
}
