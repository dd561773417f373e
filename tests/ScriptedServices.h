#pragma once

#include "widgets/Services.h"

#include <QList>
#include <QStringList>

#include <functional>

// Services with scripted answers, for running handlers without a screen or a user.
class ScriptedServices : public Services
{
public:
    struct Message
    {
        QString text;
        MessageCode code;
    };

    // Answers given to message boxes in turn; Ok once they run out.
    QList<Answer> answers;
    QList<Message> messages;

    struct Question
    {
        QString text;
        QString detail;
        QStringList buttons;
        int escapeButton;
    };
    // Buttons pressed in questions, by index, in turn; the default (0) once they run out.
    QList<int> choices;
    QList<Question> questions;

    // Paths returned by the Open dialog in turn; empty text (cancel) once they run out.
    QStringList openAnswers;
    QList<OpenDialogRequest> openRequests;
    // For dialogs that keep their filter: the entry each one showed first (-1 for the
    // others), and the entries the user leaves them on, in turn.
    QList<int> filtersShown;
    QList<int> filterAnswers;

    // Colours returned by the colour dialog in turn; the initial colour (cancel) after.
    QList<QColor> colorAnswers;
    QStringList colorTitles;
    QList<QColor> colorInitials;

    int pumps = 0;
    bool busyPointer = false;
    // Every change of the mouse pointer, not only the last.
    QList<bool> pointerChanges;
    // Called at every pump, so a test can act while a long handler runs.
    std::function<void()> onPump;

    // The clock: returns the scripted time of day, or clockMs as the steady clock; each
    // nap advances it by napStep ms.
    int clockMs = 0;
    int napStep = 250;
    int naps = 0;
    int clockReads = 0;
    // Called when a reading of the clock finds a new second since the reading before.
    std::function<void(int second)> onTick;

    Answer messageBox(const QString &text, MessageCode code) override;
    int ask(const QString &text, const QString &detail, const QStringList &buttons, int escapeButton) override;
    QString openFileName(const OpenDialogRequest &request) override;
    QColor chooseColor(const QColor &initial, const QString &title) override;
    void pumpEvents() override;
    void setBusyPointer(bool busy) override;
    int secondsOfDay() override;
    qint64 milliseconds() override;
    void nap() override;

private:
    int m_lastSecond = -1;
};
