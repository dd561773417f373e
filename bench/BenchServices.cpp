#include "BenchServices.h"

#include <QCoreApplication>
#include <QTime>

#include <cstdio>

int BenchServices::messageBox(const QString &text, int code)
{
    ++messages;
    std::fprintf(stderr, "message (%d): %s\n", code, qPrintable(text));
    return Ok;
}

QString BenchServices::openFileName(const OpenDialogRequest &)
{
    return QString();
}

QColor BenchServices::chooseColor(const QColor &initial, const QString &)
{
    return initial;
}

void BenchServices::pumpEvents()
{
    QCoreApplication::processEvents();
}

void BenchServices::setBusyPointer(bool)
{
}

int BenchServices::secondsOfDay()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void BenchServices::nap()
{
}
