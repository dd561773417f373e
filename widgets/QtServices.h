/*
 * The Qt implementation of Services; it keeps only a parent for its dialogs, and applicationTitle
 * heads each message box and question it shows.
 */
#pragma once

#include "widgets/Services.h"

class QWidget;

class QtServices : public Services
{
public:
    static const QString applicationTitle;

    // parent: the window that dialogs and message boxes are centred on.
    void setParentWindow(QWidget *parent);

    Answer messageBox(const QString &text, MessageCode code) override;
    int ask(const QString &text, const QString &detail, const QStringList &buttons, int escapeButton) override;
    QString openFileName(const OpenDialogRequest &request) override;
    QColor chooseColor(const QColor &initial, const QString &title) override;
    void pumpEvents() override;
    void setBusyPointer(bool busy) override;
    int secondsOfDay() override;
    void nap() override;

private:
    // Not owned; it stays null until setParentWindow is called, so dialogs until then have no
    // parent.
    QWidget *m_parent = nullptr;
};
