/*
 * Copies the program's name, version, desktop file name and description onto the running
 * application.
 */
#include "app/VersionRecord.h"

#include <QGuiApplication>

namespace VersionRecord {

void apply()
{
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(desktopFileName);
    QCoreApplication::instance()->setProperty("description", description);
}

}
