/*
 * Chooses the folder frames are written to and readies it. choose takes a writable "sequences"
 * folder beside a program with no install marker, else Corvelin/sequences under the pictures
 * folder or home. prepare makes the folder and sweeps leftovers only while holding its lock.
 */
#include "app/SequenceFolder.h"

#include "platform/WholeFile.h"
#include "sequence/FolderLock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool usable(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir() && info.isWritable();
    // Tried for real and left as it was: rights alone do not tell (root, read-only mounts).
    if (!QDir().mkdir(folder))
        return false;
    QDir().rmdir(folder);
    return true;
}

}

namespace SequenceFolder {

QString installMarker(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/corvelin/installed"));
}

QString choose(const QString &programFolder)
{
    const QString beside = programFolder + QStringLiteral("/sequences");
    // The marker is tested first, so an installed program never writes beside itself, even where
    // that folder would take it.
    if (!QFileInfo::exists(installMarker(programFolder)) && usable(beside))
        return beside;
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return pictures + QStringLiteral("/Corvelin/sequences");
}

void prepare(const QString &folder)
{
    QDir().mkpath(folder);
    FolderLock lock(folder);
    if (lock.take() == FolderLock::Taken)
        WholeFile::removeLeftovers(folder);
}

}
