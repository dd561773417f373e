#pragma once

#include "platform/ListStore.h"
#include "route/Recovery.h"
#include "route/RouteFile.h"
#include "sequence/AnimationOptions.h"

#include <QJsonObject>
#include <QObject>

// The route in hand: its point records, its picture, the toolbar's settings, its
// animation, the route file it was opened from or saved to, and whether it changed
// since. After every change it is kept in a recovery file of this copy's own, so
// that a crash loses nothing.
class RouteDocument : public QObject
{
    Q_OBJECT

public:
    // The toolbar's settings as its fields hold them: a field may hold no number for a
    // while, when it is emptied to type another.
    struct Settings
    {
        QString prefix = RouteFile::initialPrefix;
        QString start = QString::number(RouteFile::initialStart);
        QString frames = QString::number(RouteFile::initialFrames);
        QString width = QString::number(RouteFile::initialWidth);
        qint64 color = RouteFile::initialColor;

        bool operator==(const Settings &other) const;
        bool operator!=(const Settings &other) const { return !(*this == other); }
    };

    // recoveryFolder: where each running copy keeps its unsaved route; empty keeps none.
    // animation: the options a new route starts with.
    explicit RouteDocument(const QString &recoveryFolder = QString(),
                           const AnimationOptions &animation = AnimationOptions());

    // "X,Y,Width,Color" in click order.
    ListStore &points() { return m_points; }
    const ListStore &points() const { return m_points; }

    // The picture's absolute path, kept as the route has it even when it did not load;
    // empty for the built-in picture.
    QString picturePath() const { return m_picturePath; }
    void setPicturePath(const QString &path) { m_picturePath = path; }

    const Settings &settings() const { return m_settings; }
    // Every edit of a setting is a change of the route.
    void setSettings(const Settings &settings);
    // A field's number for the route file; nothing when it holds none.
    static std::optional<int> number(const QString &text);

    const AnimationOptions &animation() const { return m_animation; }
    // New options are a change of the route.
    void setAnimation(const AnimationOptions &options);

    // The route as a route file would hold it.
    RouteFile toRouteFile() const;

    // Takes the route of a file; a file that is no route (or whose animation does not
    // read) changes nothing, and problem then says why, naming the file.
    bool open(const QString &path, QString *problem);
    // Takes a route as it stands, from a recovery file: it has unsaved changes.
    void take(const RouteFile &route, const QString &routeFile);
    // Writes the route to path; the reason in words when it fails, empty text when saved.
    QString saveAs(const QString &path);

    // The route file opened or saved last; empty text when there is none.
    QString fileName() const { return m_fileName; }
    bool hasUnsavedChanges() const { return m_unsaved; }
    // After every change of the route, its picture or its settings.
    void markChanged();

    // Routes left unsaved by copies of the program no longer running.
    QList<Recovery::Orphan> orphans() const { return m_recovery.orphans(); }
    // The program ends: unsaved changes stay in the recovery file for the next start.
    void close();

signals:
    // The route was replaced whole (opened or recovered): the window shows it anew.
    void replaced();
    // The file's name or the unsaved flag changed.
    void statusChanged();

private:
    void load(const RouteFile &route);
    void setUnsaved(bool unsaved);

    ListStore m_points;
    QString m_picturePath;
    Settings m_settings;
    AnimationOptions m_animation;
    // What the route file holds that this program does not use, written back on save.
    QJsonObject m_others;
    QString m_fileName;
    bool m_unsaved = false;
    Recovery m_recovery;
};
