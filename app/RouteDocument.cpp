/*
 * Holds one route being edited: its picture, points, legs, labels, settings, georeferencing and
 * animation options. Point edits arrive as RouteEdit commands, already applied to m_points; label,
 * leg and timing changes are attached to them as child DocumentChange commands before they are
 * pushed on m_history. Settings and animation options stay outside the history and only mark the
 * document changed. After a change, keepEdits refreshes the status and writes a recovery copy
 * while changes are unsaved; it is dropped once they are not. m_recording mutes onHistoryMoved
 * during pushes and clears made here, so it reacts only to undo and redo.
 */
#include "app/RouteDocument.h"

#include "app/DocumentChange.h"
#include "route/RouteEdit.h"
#include "route/VehiclePicture.h"
#include "platform/NumberText.h"

#include <QFileInfo>
#include <QLineF>
#include <QStandardPaths>

// A new document starts with a single leg whose vehicle follows the animation's marker.
RouteDocument::RouteDocument(const QString &recoveryFolder, const AnimationOptions &animation)
    : m_legs{RouteLeg{0, vehicleOf(animation.marker)}}
    , m_animation(animation)
    , m_recovery(recoveryFolder)
{
    // Every move of the history's index (push, undo, redo or clear) reaches onHistoryMoved unless
    // m_recording mutes it.
    connect(&m_history, &QUndoStack::indexChanged, this, &RouteDocument::onHistoryMoved);
}

RouteDocument::~RouteDocument()
{
    // The history empties itself as it goes, after this document's other parts.
    m_history.disconnect(this);
}

QString RouteDocument::userRecoveryFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Empty when Qt knows no writable data location, so callers get no folder rather than a bare
    // "/recovery".
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

std::optional<int> RouteDocument::number(const QString &text)
{
    // Empty for text that is not a whole number within RouteFile's range.
    const auto value = NumberText::toWhole(text, RouteFile::minNumber, RouteFile::maxNumber);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

bool RouteDocument::Settings::operator==(const Settings &other) const
{
    return prefix == other.prefix && start == other.start && frames == other.frames
            && width == other.width && color == other.color;
}

void RouteDocument::setSettings(const Settings &settings)
{
    // Equal settings record nothing, so the document stays unchanged.
    if (settings == m_settings)
        return;
    m_settings = settings;
    markChanged();
}

void RouteDocument::setAnimation(const AnimationOptions &options)
{
    if (options == m_animation)
        return;
    // The animation's vehicle is that of every leg that has no other.
    bool othersKept = false;
    if (options.marker != m_animation.marker) {
        for (RouteLeg &leg : m_legs) {
            // Only legs with the car or with no vehicle follow the marker; any other leg keeps its
            // vehicle, and the notice says so.
            if (leg.vehicle == RouteLeg::Vehicle::Car || leg.vehicle == RouteLeg::Vehicle::None)
                leg.setVehicle(vehicleOf(options.marker));
            else
                othersKept = true;
        }
    }
    // Outside the history, so it counts as an other change; toRouteFile writes it into the route's
    // keys.
    m_animation = options;
    markChanged();
    if (othersKept)
        emit notice(QStringLiteral("Les étapes qui ont un autre véhicule que la voiture le gardent : la fenêtre "
                                   "« Étapes » le change."));
}

RouteLeg::Vehicle RouteDocument::vehicleOf(AnimationOptions::Marker marker)
{
    // Every marker but Car maps to no vehicle.
    return marker == AnimationOptions::Marker::Car ? RouteLeg::Vehicle::Car : RouteLeg::Vehicle::None;
}

RouteLeg RouteDocument::legLike(int leg) const
{
    // An out-of-range leg takes the nearest one; e.g. -3 copies leg 0, and with 4 legs, 9 copies
    // leg 3. The copy has no pause, and a car or no vehicle becomes the animation's own.
    RouteLeg like = m_legs.value(std::clamp<qsizetype>(leg, 0, m_legs.size() - 1));
    like.pauseAfter = 0;
    if (like.vehicle == RouteLeg::Vehicle::Car || like.vehicle == RouteLeg::Vehicle::None)
        like.setVehicle(vehicleOf(m_animation.marker));
    return like;
}

bool RouteDocument::timed() const
{
    // Timed when timingProblem has nothing to say about the points.
    return AnimationOptions::timingProblem(m_points).isEmpty();
}

RouteFile RouteDocument::toRouteFile() const
{
    RouteFile route;
    route.picture = m_picturePath;
    route.points = m_points;
    route.legs = m_legs;
    route.labels = m_labels;
    route.prefix = m_settings.prefix;
    // A field caught without a number (emptied to type another) keeps the value the
    // program starts with; saving refuses it before it gets here.
    route.start = m_settings.start.value_or(RouteFile::initialStart);
    route.frames = m_settings.frames.value_or(RouteFile::initialFrames);
    // Width is clamped into the file's range whatever the field holds.
    route.width = std::clamp(m_settings.width, RouteFile::minWidth, RouteFile::maxWidth);
    route.color = ColorValue::fromColor(m_settings.color);
    route.georef = m_georef;
    route.others = m_others;
    // The animation options go into the copy of the other keys; m_others itself stays as loaded.
    m_animation.storeInRouteKeys(route.others);
    return route;
}

bool RouteDocument::open(const QString &path, QString *problem)
{
    const auto route = read(path, problem);
    if (route)
        open(*route, path);
    return bool(route);
}

std::optional<RouteFile> RouteDocument::read(const QString &path, QString *problem)
{
    QString why;
    const auto route = RouteFile::read(path, &why);
    // Options are parsed only from a file that read; a parse failure leaves its reason in why.
    const auto animation = route ? AnimationOptions::fromRouteKeys(route->others, &why) : std::nullopt;
    // Pace "time" needs a time at every point, in order.
    if (animation && animation->pace == AnimationOptions::Pace::Time)
        why = AnimationOptions::timingProblem(route->points);
    // A bad option or timing problem is turned into the message that names the file; a read
    // failure keeps RouteFile's own reason.
    if (route && !why.isEmpty())
        why = RouteFile::unreadable(path, why);
    if (!route || !why.isEmpty()) {
        if (problem)
            *problem = why;
        return std::nullopt;
    }
    return route;
}

void RouteDocument::open(const RouteFile &route, const QString &path)
{
    // Kept absolute, so the title and the recovery copy name the file the same way wherever it was
    // opened from.
    m_fileName = QFileInfo(path).absoluteFilePath();
    load(route);
    // A file just read counts as saved; load has already cleared the history.
    m_otherChanges = false;
    updateStatus();
}

void RouteDocument::take(const RouteFile &route, const QString &routeFile, const QStringList &lostPictures)
{
    // Unlike open, the name is kept as given, and the document counts as changed until saved.
    m_fileName = routeFile;
    load(route);
    markChanged();
    if (lostPictures.isEmpty())
        return;
    QStringList names;
    for (const QString &path : lostPictures)
        names << QStringLiteral("«\u00a0%1\u00a0»").arg(QFileInfo(path).fileName());
    // One lost picture is named alone; several are joined with commas in one notice.
    emit notice(lostPictures.size() == 1
                        ? QStringLiteral("L'image de véhicule %1 ne se lit plus : son étape n'a plus de véhicule.")
                                  .arg(names.constFirst())
                        : QStringLiteral("Les images de véhicule %1 ne se lisent plus : leurs étapes n'ont plus de "
                                         "véhicule.")
                                  .arg(names.join(QStringLiteral(", "))));
}

QString RouteDocument::saveAs(const QString &path)
{
    // Writes first: on failure the name and unsaved state stay as they were.
    const QString reason = toRouteFile().write(path);
    if (!reason.isEmpty())
        return reason;
    m_fileName = QFileInfo(path).absoluteFilePath();
    m_otherChanges = false;
    // Records this history index as the saved one, so undoing past it makes the document unsaved
    // again.
    m_history.setClean();
    updateStatus();
    return QString();
}

QString RouteDocument::title(const QString &program) const
{
    if (m_fileName.isEmpty())
        return program;
    // e.g. program P and an unsaved /a/tour.trajet give "tour.trajet* - P".
    return QFileInfo(m_fileName).fileName() + (hasUnsavedChanges() ? QStringLiteral("*") : QString())
            + QStringLiteral(" - ") + program;
}

void RouteDocument::markChanged()
{
    // Counts as a change outside the history, so it stays unsaved until the next save or open.
    m_otherChanges = true;
    keepEdits();
}

bool RouteDocument::hadTimes(const RouteEdit &edit) const
{
    // Before an edit, either every point has its time or none has.
    if (!edit.removed().isEmpty())
        return edit.removed().first().time.has_value();
    // m_points already holds the edit, so only points outside the inserted range predate it; e.g.
    // index 2 with one point inserted checks every point but 2.
    const qsizetype inserted = edit.inserted().size();
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        if ((i < edit.index() || i >= edit.index() + inserted) && m_points.at(i).time)
            return true;
    }
    // No older point has a time: the route was untimed or empty.
    return false;
}

RouteEdit *RouteDocument::withTimes(RouteEdit *edit)
{
    const int index = edit->index();
    QList<RoutePoint> inserted = edit->inserted();
    // Inserted points that already carry times need nothing more.
    if (std::all_of(inserted.cbegin(), inserted.cend(), [](const RoutePoint &point) { return point.time; }))
        return edit;
    RouteEdit *timed = nullptr;
    // A single point added strictly between two others gets a time between theirs; any other
    // untimed insertion drops every point's time.
    if (inserted.size() == 1 && edit->removed().isEmpty() && index > 0 && index + 1 < m_points.size()) {
        // By the distances to each neighbour.
        const RoutePoint &before = m_points.at(index - 1);
        const RoutePoint &after = m_points.at(index + 1);
        const double in = QLineF(before.position, inserted[0].position).length();
        const double out = QLineF(inserted[0].position, after.position).length();
        // A point lying on both neighbours takes the midpoint time.
        const double share = in + out > 0 ? in / (in + out) : 0.5;
        // e.g. neighbours at (0,0) at 100 and (30,0) at 200, new point at (10,0): in 10, out 20,
        // share 1/3, time 100 + 33 = 133.
        const qint64 time = *before.time + qint64(std::llround(share * double(*after.time - *before.time)));
        inserted[0].time = time;
        // Written into the live list too, so the document and the new command agree.
        m_points[index].time = time;
        timed = new RouteEdit(edit->text(), m_points, index, edit->removed(), inserted);
    } else {
        // Rebuilds the list as it was before the edit by taking the inserted points out and
        // putting the removed ones back.
        QList<RoutePoint> before = m_points;
        before.remove(index, inserted.size());
        for (qsizetype i = 0; i < edit->removed().size(); ++i)
            before.insert(index + i, edit->removed().at(i));
        for (RoutePoint &point : m_points)
            point.time.reset();
        // Recorded as a whole-list replacement from index 0, so undo brings back the times along
        // with the points.
        timed = new RouteEdit(edit->text(), m_points, 0, before, m_points);
    }
    // The edit passed in is deleted here; callers must use the returned command.
    delete edit;
    return timed;
}

void RouteDocument::record(RouteEdit *edit)
{
    recordLabelled(edit, labelsAfter(*edit));
}

void RouteDocument::recordLabelled(RouteEdit *edit, const QList<RouteLabel> &labels)
{
    // An untimed route pushes the edit as it is; a timed one goes through withTimes and
    // recordTimed, which may change the pace.
    if (!hadTimes(*edit)) {
        relabel(labels, edit);
        push(edit);
        return;
    }
    // Labels are attached only after withTimes, since it deletes the command they would hang
    // under.
    edit = withTimes(edit);
    relabel(labels, edit);
    recordTimed(edit);
}

QList<RouteLabel> RouteDocument::labelsAfter(const RouteEdit &edit) const
{
    if (m_labels.isEmpty())
        return m_labels;
    const qsizetype inserted = edit.inserted().size();
    // The list as it was before the edit, which afterSplice needs to carry each label across the
    // splice.
    const QList<RoutePoint> before = m_points.mid(0, edit.index()) + edit.removed()
            + m_points.mid(edit.index() + inserted);
    return RouteLabel::afterSplice(m_labels, before, m_points, edit.index(), edit.removed().size(), inserted);
}

void RouteDocument::relabel(const QList<RouteLabel> &labels, QUndoCommand *edit)
{
    const QList<RouteLabel> before = m_labels;
    if (labels == before)
        return;
    m_labels = labels;
    // A child of edit, so the label change is part of the same history step.
    new DocumentChange(QString(), [this, before] { m_labels = before; }, [this, labels] { m_labels = labels; }, edit);
}

std::optional<RouteLabel> RouteDocument::labelOf(int index) const
{
    // The first label whose position resolves to index; none gives an empty result.
    const auto named = std::find_if(m_labels.cbegin(), m_labels.cend(),
                                    [&](const RouteLabel &label) { return label.indexIn(m_points) == index; });
    return named == m_labels.cend() ? std::nullopt : std::optional<RouteLabel>(*named);
}

void RouteDocument::setLabel(int index, const std::optional<RouteLabel> &label)
{
    if (index < 0 || index >= m_points.size())
        return;
    QList<RouteLabel> labels;
    // Any label already at index is dropped, so the new one replaces it.
    for (const RouteLabel &other : m_labels) {
        if (other.indexIn(m_points) != index)
            labels << other;
    }
    if (label) {
        RouteLabel named = *label;
        // Stored as a leg and a position within it; e.g. point 7 on leg 2 whose first point is 5
        // gets point 2.
        named.leg = m_points.at(index).leg;
        named.point = index - int(std::find_if(m_points.cbegin(), m_points.cend(), [&named](const RoutePoint &point) {
                                      return point.leg == named.leg;
                                  }) - m_points.cbegin());
        labels << named;
    }
    // Clearing a point without a label, or setting the one it has, records nothing.
    if (labels == m_labels)
        return;
    const QList<RouteLabel> before = m_labels;
    m_labels = labels;
    pushChange(new DocumentChange(label ? QStringLiteral("nom du lieu") : QStringLiteral("nom effacé"),
                                  [this, before] { m_labels = before; }, [this, labels] { m_labels = labels; }));
}

void RouteDocument::recordCleared(RouteEdit *edit)
{
    // The one-leg change joins the edit before record adds labels and times to it.
    becomeOneLeg(edit);
    record(edit);
}

void RouteDocument::becomeOneLeg(QUndoCommand *edit)
{
    const QList<RouteLeg> before = m_legs;
    // The single leg left looks like leg 0, without its pause.
    const QList<RouteLeg> after{legLike(0)};
    if (before == after)
        return;
    m_legs = after;
    new DocumentChange(QString(), [this, before] { m_legs = before; }, [this, after] { m_legs = after; }, edit);
}

void RouteDocument::replacePoints(const QList<RoutePoint> &points, const QString &text)
{
    // Replaces the whole list from index 0; the route becomes one leg, and the labels follow by
    // afterSplice.
    const QList<RoutePoint> removed = m_points;
    m_points = points;
    auto *edit = new RouteEdit(text, m_points, 0, removed, points);
    becomeOneLeg(edit);
    relabel(labelsAfter(*edit), edit);
    recordTimed(edit);
    // The push was muted for onHistoryMoved, so this emits and keeps the edits itself.
    emit pointsReplaced();
    keepEdits();
}

void RouteDocument::replaceJourney(const QList<RoutePoint> &points, const QList<RouteLeg> &legs, const QString &text,
                                   const std::optional<QList<RouteLabel>> &labels)
{
    const QList<RoutePoint> removed = m_points;
    const QList<RouteLeg> legsBefore = m_legs;
    // Labels given by the caller win; otherwise only those still finding a point in the new list
    // are kept.
    QList<RouteLabel> kept;
    if (labels) {
        kept = *labels;
    } else {
        std::copy_if(m_labels.cbegin(), m_labels.cend(), std::back_inserter(kept),
                     [&points](const RouteLabel &label) { return label.indexIn(points).has_value(); });
    }
    m_points = points;
    m_legs = legs;
    auto *edit = new RouteEdit(text, m_points, 0, removed, points);
    // The leg change is a child of the points edit, so both undo as one step.
    if (legs != legsBefore)
        new DocumentChange(QString(), [this, legsBefore] { m_legs = legsBefore; }, [this, legs] { m_legs = legs; },
                           edit);
    recordLabelled(edit, kept);
    emit pointsReplaced();
    keepEdits();
}

void RouteDocument::addLeg(int after)
{
    QList<RoutePoint> points = m_points;
    for (RoutePoint &point : points) {
        // Later legs shift up by one; e.g. after 1, legs 2 and 3 become 3 and 4, and the new leg 2
        // starts with no points.
        if (point.leg > after)
            ++point.leg;
    }
    QList<RouteLeg> legs = m_legs;
    legs.insert(after + 1, legLike(after));
    replaceJourney(points, legs, QStringLiteral("nouvelle étape"),
                   labelsOnLegs([after](int leg) { return leg > after ? leg + 1 : leg; }));
}

void RouteDocument::removeLeg(int leg)
{
    // The last remaining leg, or a leg that does not exist, is never removed.
    if (m_legs.size() < 2 || leg < 0 || leg >= m_legs.size())
        return;
    QList<RoutePoint> points;
    // The leg's points are dropped and later legs close up; labelsOnLegs drops its labels too.
    for (RoutePoint point : m_points) {
        if (point.leg == leg)
            continue;
        if (point.leg > leg)
            --point.leg;
        points.append(point);
    }
    QList<RouteLeg> legs = m_legs;
    legs.removeAt(leg);
    replaceJourney(points, legs, QStringLiteral("étape supprimée"), labelsOnLegs([leg](int other) {
                       return other == leg ? std::nullopt : std::optional<int>(other > leg ? other - 1 : other);
                   }));
}

void RouteDocument::swapLegs(int leg, int to)
{
    // Only neighbouring legs in range swap; e.g. swapLegs(3, 2) swaps legs 2 and 3.
    if (std::abs(leg - to) != 1 || std::min(leg, to) < 0 || std::max(leg, to) >= m_legs.size())
        return;
    const int first = std::min(leg, to);
    // The two legs' points are side by side in the list: the later one's go first.
    QList<RoutePoint> earlier;
    QList<RoutePoint> later;
    QList<RoutePoint> points;
    // Where the first point of either leg sat; the pair goes back there in swapped order, e.g.
    // legs 0,0,1,1,1,2 swapping 0 and 1 give three points of leg 0, then two of leg 1, then leg 2.
    qsizetype at = -1;
    for (const RoutePoint &point : m_points) {
        if (point.leg == first || point.leg == first + 1) {
            if (at < 0)
                at = points.size();
            (point.leg == first ? earlier : later).append(point);
        } else {
            points.append(point);
        }
    }
    for (RoutePoint &point : later)
        point.leg = first;
    for (RoutePoint &point : earlier)
        point.leg = first + 1;
    // Neither leg has points: only the legs themselves swap.
    if (at >= 0) {
        const QList<RoutePoint> swapped = later + earlier;
        for (qsizetype i = 0; i < swapped.size(); ++i)
            points.insert(at + i, swapped.at(i));
    }
    QList<RouteLeg> legs = m_legs;
    legs.swapItemsAt(first, first + 1);
    replaceJourney(points, legs, QStringLiteral("étape déplacée"), labelsOnLegs([first](int leg) {
                       return leg == first ? first + 1 : leg == first + 1 ? first : leg;
                   }));
}

QList<RouteLabel> RouteDocument::labelsOnLegs(const std::function<std::optional<int>(int)> &legOf) const
{
    QList<RouteLabel> labels;
    for (RouteLabel label : m_labels) {
        // An empty answer from legOf drops the label; a label keeps its position within its leg.
        const std::optional<int> leg = legOf(label.leg);
        if (!leg)
            continue;
        label.leg = *leg;
        labels << label;
    }
    return labels;
}

void RouteDocument::setPauseAfter(int leg, double seconds)
{
    if (leg < 0 || leg >= m_legs.size())
        return;
    RouteLeg after = m_legs.at(leg);
    // Negative seconds become no pause; longer ones stop at maxPause.
    after.pauseAfter = std::clamp(seconds, 0.0, RouteLeg::maxPause);
    changeLeg(leg, after, QStringLiteral("pause après l'étape"));
}

void RouteDocument::setLegLook(int leg, const RouteLeg &look)
{
    if (leg < 0 || leg >= m_legs.size())
        return;
    const bool picture = look.vehicle == RouteLeg::Vehicle::Picture;
    // A picture vehicle without a path records nothing.
    if (picture && look.vehiclePicture.isEmpty())
        return;
    RouteLeg after = look;
    // The pause is set by setPauseAfter; the look's own is ignored.
    after.pauseAfter = m_legs.at(leg).pauseAfter;
    if (after.outline)
        after.outline->width = std::clamp(after.outline->width, RouteLeg::minOutline, RouteLeg::maxOutline);
    after.arc = std::clamp(after.arc, -RouteLeg::maxArc, RouteLeg::maxArc);
    after.setVehicle(look.vehicle);
    // Ours may keep their own size; a picture always has one.
    if (picture || after.vehicleSize != 0)
        after.vehicleSize = std::clamp(after.vehicleSize, RouteLeg::minVehicleSize, RouteLeg::maxVehicleSize);
    if (picture) {
        // Decoded here once for every frame to come, as a route file's picture is.
        const RouteLeg &before = m_legs.at(leg);
        // The same path reuses the image already decoded; an unreadable picture leaves a null
        // image.
        after.vehicleImage = after.vehiclePicture == before.vehiclePicture && !before.vehicleImage.isNull()
                ? before.vehicleImage
                : VehiclePicture::read(after.vehiclePicture, nullptr).value_or(QImage());
    }
    // The canvas shows the leg's new look at once, as undo and redo show it.
    if (changeLeg(leg, after, QStringLiteral("aspect de l'étape")))
        emit pointsReplaced();
}

void RouteDocument::setLegPen(int leg, std::optional<int> width, const std::optional<QColor> &color)
{
    // Points of other legs are untouched; a leg with no points leaves the list equal, and nothing
    // is recorded.
    QList<RoutePoint> points = m_points;
    for (RoutePoint &point : points) {
        if (point.leg != leg)
            continue;
        if (width)
            point.width = std::clamp(*width, RouteFile::minWidth, RouteFile::maxWidth);
        // Opaque RGB, as route files keep colours.
        if (color)
            point.color = ColorValue::toColor(ColorValue::fromColor(*color));
    }
    // The step is named after the width when one is given, even if a colour comes too.
    if (points != m_points)
        replaceJourney(points, m_legs,
                       width ? QStringLiteral("taille du trait de l'étape") : QStringLiteral("couleur de l'étape"));
}

bool RouteDocument::changeLeg(int leg, const RouteLeg &after, const QString &text)
{
    // leg must be in range, as each caller checks; returns whether a change was recorded.
    const RouteLeg before = m_legs.at(leg);
    if (after == before)
        return false;
    m_legs[leg] = after;
    pushChange(new DocumentChange(text, [this, leg, before] { m_legs[leg] = before; },
                                  [this, leg, after] { m_legs[leg] = after; }));
    return true;
}

void RouteDocument::setPieceStart(int index, bool start)
{
    // Only a point after the first of its leg can start a piece, and asking for the state it has
    // records nothing.
    if (index <= 0 || index >= m_points.size() || m_points.at(index).leg != m_points.at(index - 1).leg
        || m_points.at(index).pieceStart == start)
        return;
    QList<RoutePoint> points = m_points;
    points[index].pieceStart = start;
    replaceJourney(points, m_legs, start ? QStringLiteral("nouveau morceau") : QStringLiteral("morceaux rejoints"));
}

void RouteDocument::setGeoref(const Georef &georef)
{
    if (georef == m_georef)
        return;
    const Georef before = m_georef;
    m_georef = georef;
    pushChange(new DocumentChange(QStringLiteral("calage de la carte"), [this, before] { m_georef = before; },
                                  [this, georef] { m_georef = georef; }));
}

void RouteDocument::changePicture(const QString &path, std::function<void()> showBefore,
                                  std::function<void()> showAfter)
{
    const QString before = m_picturePath;
    // Sets the path and then calls the view's callback, so undo and redo both refresh what is
    // shown.
    const auto apply = [this](const QString &value, const std::function<void()> &show) {
        m_picturePath = value;
        show();
    };
    m_picturePath = path;
    pushChange(new DocumentChange(QStringLiteral("image"), [apply, before, showBefore] { apply(before, showBefore); },
                                  [apply, path, showAfter] { apply(path, showAfter); }));
}

void RouteDocument::recordTimed(RouteEdit *edit)
{
    // Only a Time pace breaks when the edit leaves points untimed or out of order; it becomes
    // Speed as part of the edit.
    if (!timed() && m_animation.pace == AnimationOptions::Pace::Time) {
        AnimationOptions steady = m_animation;
        steady.pace = AnimationOptions::Pace::Speed;
        const AnimationOptions timedPace = m_animation;
        // The note goes with the change: undone, it no longer holds; redone, it does.
        // Times for every point that are no use go backwards somewhere.
        const QString why = !times().isEmpty()
                ? QStringLiteral("Les heures des points du trajet reculent")
                : QStringLiteral("Le trajet n'a plus l'heure de chacun de ses points");
        // Part of the edit, the pace changes with the history, not besides it.
        const auto loseTimes = [this, steady, why] {
            m_animation = steady;
            emit notice(why + QStringLiteral(" : son allure « au temps de la trace » devient la vitesse "
                                             "constante (Ctrl+Z revient en arrière)."));
        };
        // Undo brings back the Time pace and clears the notice; redo runs loseTimes again.
        new DocumentChange(QString(), [this, timedPace] {
            m_animation = timedPace;
            emit notice(QString());
        }, loseTimes, edit);
        // Run now as well, since the edit's own changes are already in place before the push.
        loseTimes();
    }
    push(edit);
}

void RouteDocument::push(QUndoCommand *change)
{
    // Mutes onHistoryMoved for the push's index change; pushChange adds keepEdits after it.
    m_recording = true;
    m_history.push(change);
    m_recording = false;
}

void RouteDocument::pushChange(QUndoCommand *change)
{
    push(change);
    keepEdits();
}

void RouteDocument::keepEdits()
{
    updateStatus();
    // Writes the recovery copy only while changes are unsaved; updateStatus has already discarded
    // it otherwise.
    if (hasUnsavedChanges())
        m_recovery.keep(toRouteFile(), m_fileName);
}

void RouteDocument::close()
{
    // Unsaved edits leave the recovery copy on disk.
    if (!hasUnsavedChanges())
        m_recovery.discard();
}

void RouteDocument::load(const RouteFile &route)
{
    m_picturePath = route.picture;
    m_settings = {route.prefix, route.start, route.frames, route.width, ColorValue::toColor(route.color)};
    m_points = route.points;
    m_legs = route.legs;
    m_labels = route.labels;
    m_georef = route.georef;
    m_others = route.others;
    // Opening refuses a file whose options do not read; a recovery file's always do.
    m_animation = AnimationOptions::fromRouteKeys(route.others, nullptr).value_or(AnimationOptions());
    // A journey's legs name their vehicles; the animation shows the first one's.
    m_animation.marker = m_legs.first().vehicle == RouteLeg::Vehicle::Car ? AnimationOptions::Marker::Car
                                                                          : AnimationOptions::Marker::None;
    // Cleared while muted, so onHistoryMoved writes no recovery copy in the middle of a load.
    restartHistory();
    emit replaced();
}

void RouteDocument::restartHistory()
{
    m_recording = true;
    m_history.clear();
    m_recording = false;
}

void RouteDocument::updateStatus()
{
    // Once the document matches its file, the recovery copy has nothing to keep.
    if (!hasUnsavedChanges())
        m_recovery.discard();
    emit statusChanged();
}

void RouteDocument::onHistoryMoved()
{
    // Pushes and clears made here handle their own signals; undo and redo get them here.
    if (m_recording)
        return;
    emit pointsReplaced();
    keepEdits();
}
