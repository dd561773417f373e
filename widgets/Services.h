#pragma once

#include "platform/Clock.h"

#include <QColor>
#include <QString>
#include <QStringList>

// How the Open dialog is set up, in the terms of a classic common dialog.
struct OpenDialogRequest
{
    QString title;
    QString fileName;
    QString defaultExtension;
    // Description and pattern pairs joined by "|": "Image (*.bmp) |*.bmp|Photo (*.jpg) |*.jpg".
    QString filter;
    QString initialFolder;
    // Where the dialog keeps its filter between two showings: the index of the entry
    // shown first, then of the one the user left it on. None: the first entry.
    int *filterIndex = nullptr;
    // A Save dialog instead: any name may be given, and replacing a file is asked about.
    bool save = false;
};

// What the window needs from the desktop: message boxes, dialogs, the event pump, the
// mouse pointer and the clock. The program uses QtServices; tests give scripted answers.
class Services : public Clock
{
public:
    // What a message box shows: its buttons, or its icon, or buttons | icon, numbered as
    // classic message boxes number them.
    enum class MessageCode {
        OkOnly = 0,
        OkCancel = 1,
        // "Enregistrer", "Ne pas enregistrer", "Annuler": before changes are dropped.
        SaveDiscardCancel = 3,
        Critical = 16,
        Question = 32,
        Exclamation = 48,
        Information = 64,
    };
    friend constexpr MessageCode operator|(MessageCode buttons, MessageCode icon)
    {
        return MessageCode(int(buttons) | int(icon));
    }
    static constexpr MessageCode buttonsOf(MessageCode code)
    {
        return MessageCode(int(code) & 0x7);
    }
    static constexpr MessageCode iconOf(MessageCode code)
    {
        return MessageCode(int(code) & 0x70);
    }
    enum class Answer { Ok = 1, Cancel = 2, Save = 6, Discard = 7 };

    virtual ~Services() = default;

    // Shows text under the application title and returns the button pressed.
    virtual Answer messageBox(const QString &text, MessageCode code) = 0;
    // A question answered by buttons of its own, in order, the first the default
    // (Return); any other than escapeButton is placed as an answer that destroys
    // something. detail, when given, is shown smaller under text. Returns the index of
    // the button pressed; Escape and closing the box give escapeButton's. Without a user
    // to ask, the answer is escapeButton.
    virtual int ask(const QString &text, const QString &detail, const QStringList &buttons, int escapeButton)
    {
        Q_UNUSED(text);
        Q_UNUSED(detail);
        Q_UNUSED(buttons);
        return escapeButton;
    }
    // The chosen file's path, or empty text when the user cancels.
    virtual QString openFileName(const OpenDialogRequest &request) = 0;
    // The chosen colour, or initial when the user cancels.
    virtual QColor chooseColor(const QColor &initial, const QString &title) = 0;
    // Handles pending window events and repaints, then returns.
    virtual void pumpEvents() = 0;
    virtual void setBusyPointer(bool busy) = 0;
};
