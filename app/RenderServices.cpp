/*
 * Answers for the command line whatever would need a window: an OK/Cancel question gets Cancel and
 * any other Ok, a file dialog picks nothing, a colour dialog keeps the colour it was given, and
 * waiting sleeps briefly.
 */
#include "app/RenderServices.h"

#include <QThread>
#include <QTime>

Services::Answer RenderServices::messageBox(const QString &, MessageCode code)
{
    return buttonsOf(code) == MessageCode::OkCancel ? Answer::Cancel : Answer::Ok;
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
    // Whole seconds since local midnight; e.g. 13:05:07.900 gives 47107.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void RenderServices::nap()
{
    QThread::msleep(10);
}
