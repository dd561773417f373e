#pragma once

#include "widgets/Services.h"

// Services for the command line: no window ever shows. A question is answered Cancel,
// so nothing is ever deleted on the user's behalf; messages go unseen, the command
// printing its own reasons.
class RenderServices : public Services
{
public:
    Answer messageBox(const QString &text, MessageCode code) override;
    QString openFileName(const OpenDialogRequest &request) override;
    QColor chooseColor(const QColor &initial, const QString &title) override;
    void pumpEvents() override;
    void setBusyPointer(bool busy) override;
    int secondsOfDay() override;
    void nap() override;
};
