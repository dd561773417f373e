#include "sequence/FolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QSet>
#include <QSysInfo>

namespace {

// The lock file's name: hidden, and no frame or temporary file ever has it.
const QString lockName = QStringLiteral(".corvelin.lock");

// The folders this process holds. A lock file naming this process for a folder not in
// the set is one its owner could not remove (the folder was read-only for a while).
QSet<QString> &heldHere()
{
    static QSet<QString> folders;
    return folders;
}

QString key(const QString &folder)
{
    return QDir(folder).absolutePath();
}

}

FolderLock::FolderLock(const QString &folder)
    : m_folder(folder)
{
}

FolderLock::~FolderLock()
{
    release();
}

FolderLock::Result FolderLock::take()
{
    if (isHeld())
        return Taken;
    if (heldHere().contains(key(m_folder)))
        return Busy;
    auto file = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + lockName);
    file->setStaleLockTime(0);
    if (!file->tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString application;
        const bool ownLeftover = file->error() == QLockFile::LockFailedError
                && file->getLockInfo(&pid, &host, &application)
                && pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName();
        if (!ownLeftover || !file->removeStaleLockFile() || !file->tryLock(0))
            return file->error() == QLockFile::LockFailedError ? Busy : Unavailable;
    }
    m_file = std::move(file);
    heldHere().insert(key(m_folder));
    return Taken;
}

void FolderLock::release()
{
    if (!m_file)
        return;
    m_file->unlock();
    m_file.reset();
    heldHere().remove(key(m_folder));
}

bool FolderLock::isHeld() const
{
    return m_file != nullptr;
}

QString FolderLock::busyMessage()
{
    return QStringLiteral("Une génération est déjà en cours dans ce dossier.");
}
