#pragma once

#include "platform/ColorValue.h"
#include "route/Recovery.h"
#include "route/RouteFile.h"
#include "sequence/AnimationOptions.h"

#include <QJsonObject>
#include <QObject>
#include <QUndoStack>

#include <functional>
#include <optional>

class RouteEdit;

// The route in hand: its points, its picture, the toolbar's settings, its
// animation, the route file it was opened from or saved to, and whether it changed
// since. After every change it is kept in a recovery file of this copy's own, so
// that a crash loses nothing.
class RouteDocument : public QObject
{
    Q_OBJECT

public:
    // The toolbar's settings, which its fields show and edit. A number field may hold
    // no number for a while, when it is emptied to type another: its setting is none.
    struct Settings
    {
        QString prefix = RouteFile::initialPrefix;
        std::optional<int> start = RouteFile::initialStart;
        std::optional<int> frames = RouteFile::initialFrames;
        // The pen width of the points clicked next.
        int width = RouteFile::initialWidth;
        // Opaque RGB, the colour of the points clicked next.
        QColor color = ColorValue::toColor(RouteFile::initialColor);

        bool operator==(const Settings &other) const;
        bool operator!=(const Settings &other) const { return !(*this == other); }
    };

    // recoveryFolder: where each running copy keeps its unsaved route; empty keeps none.
    // animation: the options a new route starts with.
    explicit RouteDocument(const QString &recoveryFolder = QString(),
                           const AnimationOptions &animation = AnimationOptions());
    ~RouteDocument() override;
    // Where the program's copies keep their unsaved routes, in the user's data folder.
    static QString userRecoveryFolder();

    // Every leg's points in order, each with the number of its leg.
    QList<RoutePoint> &points() { return m_points; }
    const QList<RoutePoint> &points() const { return m_points; }
    // The journey's legs, one at least; clicks go to the last one.
    const QList<RouteLeg> &legs() const { return m_legs; }
    // The places named, each on a point; they follow their points through every edit,
    // and go with them.
    const QList<RouteLabel> &labels() const { return m_labels; }
    // The name of point index (among all the journey's), when it has one.
    std::optional<RouteLabel> labelOf(int index) const;
    // The name of point index (among all the journey's), in place of any it had; none
    // takes its name away. One change of the history.
    void setLabel(int index, const std::optional<RouteLabel> &label);

    // The picture's absolute path, kept as the route has it even when it did not load;
    // empty for the built-in picture.
    QString picturePath() const { return m_picturePath; }
    // A new picture, already shown: one change, undone like an edit. showBefore and
    // showAfter put either picture back on the canvas; the route is then drawn anew.
    void changePicture(const QString &path, std::function<void()> showBefore, std::function<void()> showAfter);

    const Settings &settings() const { return m_settings; }
    // Every edit of a setting is a change of the route.
    void setSettings(const Settings &settings);
    // A number field's setting; nothing when it holds no number.
    static std::optional<int> number(const QString &text);

    // The points' times (a GPS track's), when every point has one; empty otherwise.
    QList<qint64> times() const { return RoutePoint::timesOf(m_points); }
    // Whether the times give pace "time": one for every point, never going backwards.
    bool timed() const;
    // The map's reference points.
    const Georef &georef() const { return m_georef; }

    const AnimationOptions &animation() const { return m_animation; }
    // New options are a change of the route; a new marker (the car or none) becomes the
    // vehicle of every leg with the car or none, while a leg with another vehicle keeps
    // it, and a notice says so.
    void setAnimation(const AnimationOptions &options);
    static RouteLeg::Vehicle vehicleOf(AnimationOptions::Marker marker);
    // A new leg like leg `leg`: its line, outline, arc and vehicle (the user's picture
    // with it), without its pause; the car or none becomes the animation's vehicle.
    RouteLeg legLike(int leg) const;

    // The route as a route file would hold it.
    RouteFile toRouteFile() const;

    // Takes the route of a file; a file that is no route (or whose animation does not
    // read) changes nothing, and problem then says why, naming the file.
    bool open(const QString &path, QString *problem);
    // The two halves of open(): the route of the file at path, or nothing and why; then
    // that route taken as the file's.
    static std::optional<RouteFile> read(const QString &path, QString *problem);
    void open(const RouteFile &route, const QString &path);
    // Takes a route as it stands, from a recovery file: it has unsaved changes. The
    // vehicle pictures lost since (their legs have no vehicle any more) are told in a notice.
    void take(const RouteFile &route, const QString &routeFile, const QStringList &lostPictures = QStringList());
    // Writes the route to path; the reason in words when it fails, empty text when saved.
    QString saveAs(const QString &path);

    // The route file opened or saved last; empty text when there is none.
    QString fileName() const { return m_fileName; }
    // A change of the history since the file was saved (its points, legs, names,
    // picture or reference points), undone or redone back to it, counts as none; a
    // change of the settings or the animation counts until the next save.
    bool hasUnsavedChanges() const { return m_otherChanges || !m_history.isClean(); }
    // The window's title: the file's name, with an asterisk while it has unsaved
    // changes, then the program's; the program's alone without a file.
    QString title(const QString &program) const;
    // After a change of the route kept out of the history: its settings or animation.
    void markChanged();

    // Every edit of the points, for undo and redo; opening a file or taking a recovered
    // route starts a new one.
    QUndoStack &history() { return m_history; }
    // Puts an edit already made on the points into the history. Edits of a burst of
    // clicks are kept in the recovery file once, by keepEdits(). The points' times
    // follow: a moved point keeps its time, an inserted one takes the time between its
    // neighbours, a deleted one takes its time away; a point added at an end has none,
    // so the route has no times any more, and pace "time" becomes the steady speed
    // (notice says so). Undo brings all of it back.
    void record(RouteEdit *edit);
    void keepEdits();
    // "tout", made on the points: the journey becomes one leg again, undone with it.
    void recordCleared(RouteEdit *edit);
    // The points replaced whole (by an imported track's, with their times), all in one
    // leg: one change.
    void replacePoints(const QList<RoutePoint> &points, const QString &text);
    // The points and legs replaced by those given, as one change named text, with the
    // names of places given; without, those whose point is still there stay.
    void replaceJourney(const QList<RoutePoint> &points, const QList<RouteLeg> &legs, const QString &text,
                        const std::optional<QList<RouteLabel>> &labels = std::nullopt);
    // The journey's changes, each one change of the history, the route shown anew.
    // A new empty leg after leg `after`, like it (legLike).
    void addLeg(int after);
    // Leg `leg` and its points; the last leg left is never removed.
    void removeLeg(int leg);
    // Leg `leg` changes places with its neighbour `to`, points and pause with it.
    void swapLegs(int leg, int to);
    // Seconds, within 0 and RouteLeg::maxPause.
    void setPauseAfter(int leg, double seconds);
    // Leg `leg` takes the line, outline, vehicle (its size with it) and arc of look, its
    // pause kept; numbers are brought within their ranges, a vehicle other than a picture
    // keeps no picture, and none no size. A picture without a path changes nothing.
    void setLegLook(int leg, const RouteLeg &look);
    // Every point of leg `leg` takes the width (within its range) and the colour given,
    // when given; nothing else changes.
    void setLegPen(int leg, std::optional<int> width, const std::optional<QColor> &color);
    // Whether point `index` starts a new piece of its leg; never the leg's first point.
    void setPieceStart(int index, bool start);
    // New reference points for the map: one change, undone like an edit.
    void setGeoref(const Georef &georef);

    // Routes left unsaved by copies of the program no longer running.
    QList<Recovery::Orphan> orphans() const { return m_recovery.orphans(); }
    // The program ends: unsaved changes stay in the recovery file for the next start.
    void close();

signals:
    // The route was replaced whole (opened or recovered): the window shows it anew.
    void replaced();
    // The file's name or the unsaved flag changed.
    void statusChanged();
    // Undo or redo changed the points: the route is shown anew.
    void pointsReplaced();
    // Something the user should know of a change, in a sentence.
    void notice(const QString &text);

private:
    void load(const RouteFile &route);
    // The history starts again from the points in hand.
    void restartHistory();
    // Whether the points had their times before edit, made on them.
    bool hadTimes(const RouteEdit &edit) const;
    // edit, or the edit that replaces it, once the points it put in have their times:
    // a point inserted between two takes the time of its place between them; any
    // other takes the times of the route away.
    RouteEdit *withTimes(RouteEdit *edit);
    // Records edit; pace "time" gives way when the points lost their times.
    void recordTimed(RouteEdit *edit);
    // The journey becomes one leg, its vehicle kept, as a part of edit: a route drawn
    // anew after "tout", or a track's, has one.
    void becomeOneLeg(QUndoCommand *edit);
    // Records edit with the names of places it leaves.
    void recordLabelled(RouteEdit *edit, const QList<RouteLabel> &labels);
    // The names of places once edit, made on the points, is recorded.
    QList<RouteLabel> labelsAfter(const RouteEdit &edit) const;
    // The names of places once the legs are numbered anew, legOf giving each leg's new
    // number; the names of a leg with none go.
    QList<RouteLabel> labelsOnLegs(const std::function<std::optional<int>(int)> &legOf) const;
    // The names become labels, as a part of edit.
    void relabel(const QList<RouteLabel> &labels, QUndoCommand *edit);
    void push(QUndoCommand *change);
    // A change already made, other than of the points, into the history, and kept.
    void pushChange(QUndoCommand *change);
    // Leg `leg` becomes after, as one change named text; false when it is so already.
    bool changeLeg(int leg, const RouteLeg &after, const QString &text);
    void updateStatus();
    void onHistoryMoved();

    QList<RoutePoint> m_points;
    QList<RouteLeg> m_legs;
    QList<RouteLabel> m_labels;
    QString m_picturePath;
    Settings m_settings;
    AnimationOptions m_animation;
    Georef m_georef;
    // What the route file holds that this program does not use, written back on save.
    QJsonObject m_others;
    QString m_fileName;
    bool m_otherChanges = false;
    Recovery m_recovery;
    QUndoStack m_history;
    // Set while the history moves for a reason of ours (an edit recorded, a new start),
    // not for undo or redo.
    bool m_recording = false;
};
