#pragma once

#include "route/RouteFile.h"

#include <QList>
#include <QString>

#include <memory>

class QLockFile;

// The route in progress of each running copy of the program, kept after every change
// in a file of that copy's own (named by its process id, guarded by a lock file), so
// that a crash or a quit with unsaved changes loses nothing. A file whose copy is no
// longer running is an orphan, offered to the next copy that starts.
class Recovery
{
public:
    // A route left by a copy that is no longer running. Its lock is held while it is
    // looked at, so that no other starting copy offers it at the same time.
    struct Orphan
    {
        QString path;
        RouteFile route;
        // The route file it was opened from or saved to; empty when it had none.
        QString routeFile;
        // The vehicle pictures that no longer read: their legs go on without a vehicle.
        QStringList lostPictures;
        std::shared_ptr<QLockFile> lock;
    };

    // folder: where every copy keeps its recovery file; created when missing. A folder
    // that cannot be used only means this copy keeps no recovery file.
    explicit Recovery(const QString &folder);
    ~Recovery();

    // The orphans, newest first; files that no longer read as a route are left alone. A
    // vehicle's picture deleted since costs only that vehicle, not the route.
    QList<Orphan> orphans() const;
    static void remove(const Orphan &orphan);

    // Keeps route as this copy's unsaved work.
    void keep(const RouteFile &route, const QString &routeFile);
    // This copy has nothing unsaved any more.
    void discard();

    QString path() const;

private:
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
