#include "app/SequenceFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool usable(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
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
    if (!QFileInfo::exists(installMarker(programFolder)) && usable(beside))
        return beside;
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    const QString mine = pictures + QStringLiteral("/Corvelin/sequences");
    QDir().mkpath(mine);
    return mine;
}

}
