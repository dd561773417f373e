#include "route/Recovery.h"

#include "platform/WholeFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>


namespace {

const QString routeFileKey = QStringLiteral("routeFile");
const QString routeKey = QStringLiteral("route");

QString lockPath(const QString &recoveryPath)
{
    return recoveryPath.chopped(int(QStringLiteral(".json").size())) + QStringLiteral(".lock");
}

std::shared_ptr<QLockFile> lockOf(const QString &recoveryPath)
{
    auto lock = std::make_shared<QLockFile>(lockPath(recoveryPath));
    // A running copy keeps its lock for hours: only a dead owner makes it stale.
    lock->setStaleLockTime(0);
    return lock;
}

}

Recovery::Recovery(const QString &folder)
    : m_folder(folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString own = QDir(folder).filePath(QString::number(QCoreApplication::applicationPid()));
    m_path = own + QStringLiteral(".json");
    // Files under this copy's own process id can only be left by a copy that had the
    // same id and has ended: its route becomes an orphan under another name rather
    // than being overwritten.
    if (QFileInfo::exists(m_path)) {
        QFile::rename(m_path, own + QStringLiteral("-") + QString::number(QDateTime::currentMSecsSinceEpoch())
                                      + QStringLiteral(".json"));
    }
    QFile::remove(own + QStringLiteral(".lock"));
    auto lock = std::make_unique<QLockFile>(own + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        m_lock = std::move(lock);
    else
        m_path.clear();
}

Recovery::~Recovery() = default;

QList<Recovery::Orphan> Recovery::orphans() const
{
    QList<Orphan> found;
    if (m_folder.isEmpty())
        return found;
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*.json")}, QDir::Files,
                                                             QDir::Time);
    for (const QFileInfo &file : files) {
        if (file.absoluteFilePath() == QFileInfo(m_path).absoluteFilePath())
            continue;
        Orphan orphan;
        orphan.path = file.absoluteFilePath();
        orphan.lock = lockOf(orphan.path);
        if (!orphan.lock->tryLock(0))
            continue;
        QFile data(orphan.path);
        if (!data.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject json = QJsonDocument::fromJson(data.readAll()).object();
        QString problem;
        const auto route = RouteFile::fromJson(
                QJsonDocument(json.value(routeKey).toObject()).toJson(), QString(), &problem, &orphan.lostPictures);
        if (!route)
            continue;
        orphan.route = *route;
        orphan.routeFile = json.value(routeFileKey).toString();
        found << orphan;
    }
    return found;
}

void Recovery::remove(const Orphan &orphan)
{
    QFile::remove(orphan.path);
    orphan.lock->unlock();
}

void Recovery::keep(const RouteFile &route, const QString &routeFile)
{
    if (m_path.isEmpty())
        return;
    const QJsonValue file = routeFile.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(routeFile);
    // Pictures by their absolute path: the recovery folder is no place to resolve them.
    // Put together as text: the route is written once, not parsed back.
    const QByteArray text = "{\n\"" + routeFileKey.toUtf8() + "\": "
            + QJsonDocument(QJsonArray{file}).toJson(QJsonDocument::Compact).chopped(1).mid(1)
            + ",\n\"" + routeKey.toUtf8() + "\": " + route.toJson(QString()) + "}\n";
    WholeFile::write(m_path, text);
}

void Recovery::discard()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

QString Recovery::path() const
{
    return m_path;
}
