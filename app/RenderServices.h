#pragma once

#include "platform/Services.h"

// Services for the command line: no window ever shows. A question is answered Cancel,
// so nothing is ever deleted on the user's behalf; the last message is kept for the
// one-line reason the command prints.
class RenderServices : public Services
{
public:
    QString lastMessage;

    Answer messageBox(const QString &text, MessageCode code) override;
    QString openFileName(const OpenDialogRequest &request) override;
    QColor chooseColor(const QColor &initial, const QString &title) override;
    void pumpEvents() override;
    void setBusyPointer(bool busy) override;
    int secondsOfDay() override;
    void nap() override;
};
