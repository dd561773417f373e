#include "app/RenderServices.h"

#include <QThread>
#include <QTime>

int RenderServices::messageBox(const QString &text, int code)
{
    lastMessage = text;
    return (code & 0x7) == OkCancel ? Cancel : Ok;
}

QString RenderServices::openFileName(const OpenDialogRequest &)
{
    return QString();
}

QColor RenderServices::chooseColor(const QColor &initial, const QString &)
{
    return initial;
}

void RenderServices::pumpEvents()
{
}

void RenderServices::setBusyPointer(bool)
{
}

int RenderServices::secondsOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void RenderServices::nap()
{
    QThread::msleep(10);
}
