#include "app/RouteDocument.h"

#include "app/DocumentChange.h"
#include "app/LineWidth.h"
#include "route/PointRecord.h"
#include "route/RouteEdit.h"
#include "platform/NumberText.h"

#include <QFileInfo>
#include <QLineF>
#include <QStandardPaths>

RouteDocument::RouteDocument(const QString &recoveryFolder, const AnimationOptions &animation)
    : m_animation(animation)
    , m_recovery(recoveryFolder)
{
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
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

std::optional<int> RouteDocument::number(const QString &text)
{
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
    if (settings == m_settings)
        return;
    m_settings = settings;
    markChanged();
}

void RouteDocument::setAnimation(const AnimationOptions &options)
{
    if (options == m_animation)
        return;
    m_animation = options;
    markChanged();
}

bool RouteDocument::timed() const
{
    return AnimationOptions::timingProblem(m_times, m_points.count()).isEmpty();
}

RouteFile RouteDocument::toRouteFile() const
{
    RouteFile route;
    route.picture = m_picturePath;
    for (int i = 0; i < m_points.count(); ++i)
        route.points << m_points.item(i);
    route.prefix = m_settings.prefix;
    // A field caught without a number (emptied to type another) keeps the value the
    // program starts with; saving refuses it before it gets here.
    route.start = number(m_settings.start).value_or(RouteFile::initialStart);
    route.frames = number(m_settings.frames).value_or(RouteFile::initialFrames);
    route.width = std::clamp(LineWidth::fromText(m_settings.width).value_or(LineWidth::fallback),
                             RouteFile::minWidth, RouteFile::maxWidth);
    route.color = m_settings.color;
    route.georef = m_georef;
    route.times = m_times;
    route.others = m_others;
    m_animation.storeInRouteKeys(route.others);
    return route;
}

bool RouteDocument::open(const QString &path, QString *problem)
{
    QString why;
    const auto route = RouteFile::read(path, &why);
    const auto animation = route ? AnimationOptions::fromRouteKeys(route->others, &why) : std::nullopt;
    // Pace "time" needs a time at every point, in order.
    if (animation && animation->pace == AnimationOptions::Pace::Time)
        why = AnimationOptions::timingProblem(route->times, route->points.size());
    if (route && !why.isEmpty())
        why = RouteFile::unreadable(path, why);
    if (!route || !why.isEmpty()) {
        if (problem)
            *problem = why;
        return false;
    }
    m_fileName = QFileInfo(path).absoluteFilePath();
    load(*route);
    m_otherChanges = false;
    updateStatus();
    return true;
}

void RouteDocument::take(const RouteFile &route, const QString &routeFile)
{
    m_fileName = routeFile;
    load(route);
    markChanged();
}

QString RouteDocument::saveAs(const QString &path)
{
    const QString reason = toRouteFile().write(path);
    if (!reason.isEmpty())
        return reason;
    m_fileName = QFileInfo(path).absoluteFilePath();
    m_otherChanges = false;
    m_history.setClean();
    updateStatus();
    return QString();
}

QString RouteDocument::title(const QString &program) const
{
    if (m_fileName.isEmpty())
        return program;
    return QFileInfo(m_fileName).fileName() + (hasUnsavedChanges() ? QStringLiteral("*") : QString())
            + QStringLiteral(" - ") + program;
}

void RouteDocument::markChanged()
{
    m_otherChanges = true;
    keepEdits();
}

QList<qint64> RouteDocument::timesAfter(const RouteEdit &edit) const
{
    QList<qint64> times = m_times;
    const int index = edit.index();
    if (edit.removedCount() == edit.insertedCount())
        return times;
    times.remove(index, std::min<qsizetype>(edit.removedCount(), times.size() - index));
    if (edit.insertedCount() == 0)
        return times;
    // One point between two others takes the time of its place between them, by the
    // distances to each; any other point comes without a time.
    if (edit.insertedCount() > 1 || index == 0 || index + 1 >= m_points.count())
        return {};
    const auto before = PointRecord::readPosition(m_points.item(index - 1));
    const auto at = PointRecord::readPosition(m_points.item(index));
    const auto after = PointRecord::readPosition(m_points.item(index + 1));
    if (!before || !at || !after)
        return {};
    const double in = QLineF(*before, *at).length();
    const double out = QLineF(*at, *after).length();
    const double share = in + out > 0 ? in / (in + out) : 0.5;
    times.insert(index, times[index - 1] + qint64(std::llround(share * double(times[index] - times[index - 1]))));
    return times;
}

void RouteDocument::record(RouteEdit *edit)
{
    if (m_times.isEmpty())
        push(edit);
    else
        record(edit, timesAfter(*edit));
}

void RouteDocument::replacePoints(const QStringList &records, const QList<qint64> &times, const QString &text)
{
    QStringList removed;
    for (int i = 0; i < m_points.count(); ++i)
        removed << m_points.item(i);
    m_points.clear();
    for (const QString &record : records)
        m_points.append(record);
    record(new RouteEdit(text, m_points, 0, removed, records), times);
    emit pointsReplaced();
    keepEdits();
}

void RouteDocument::setGeoref(const Georef &georef)
{
    if (georef == m_georef)
        return;
    const Georef before = m_georef;
    const auto apply = [this](const Georef &value) {
        m_georef = value;
        markChanged();
    };
    apply(georef);
    push(new DocumentChange(QStringLiteral("calage de la carte"), [apply, before] { apply(before); },
                            [apply, georef] { apply(georef); }));
}

void RouteDocument::changePicture(const QString &path, std::function<void()> showBefore,
                                  std::function<void()> showAfter)
{
    const QString before = m_picturePath;
    const auto apply = [this](const QString &value, const std::function<void()> &show) {
        m_picturePath = value;
        show();
        markChanged();
    };
    m_picturePath = path;
    markChanged();
    push(new DocumentChange(QStringLiteral("image"), [apply, before, showBefore] { apply(before, showBefore); },
                            [apply, path, showAfter] { apply(path, showAfter); }));
}

void RouteDocument::record(RouteEdit *edit, const QList<qint64> &times)
{
    const QList<qint64> before = m_times;
    m_times = times;
    edit->keepTimes(m_times, before);
    if (!timed() && m_animation.pace == AnimationOptions::Pace::Time) {
        AnimationOptions steady = m_animation;
        steady.pace = AnimationOptions::Pace::Speed;
        const AnimationOptions timedPace = m_animation;
        // The note goes with the change: undone, it no longer holds; redone, it does.
        // Times for every point that are no use go backwards somewhere.
        const QString why = !m_times.isEmpty() && m_times.size() == m_points.count()
                ? QStringLiteral("Les heures des points du trajet reculent")
                : QStringLiteral("Le trajet n'a plus l'heure de chacun de ses points");
        const auto loseTimes = [this, steady, why] {
            setAnimation(steady);
            emit notice(why + QStringLiteral(" : son allure « au temps de la trace » devient la vitesse "
                                             "constante (Ctrl+Z revient en arrière)."));
        };
        new DocumentChange(QString(), [this, timedPace] {
            setAnimation(timedPace);
            emit notice(QString());
        }, loseTimes, edit);
        loseTimes();
    }
    push(edit);
}

void RouteDocument::push(QUndoCommand *change)
{
    m_recording = true;
    m_history.push(change);
    m_recording = false;
}

void RouteDocument::keepEdits()
{
    updateStatus();
    if (hasUnsavedChanges())
        m_recovery.keep(toRouteFile(), m_fileName);
}

void RouteDocument::close()
{
    if (!hasUnsavedChanges())
        m_recovery.discard();
}

void RouteDocument::load(const RouteFile &route)
{
    m_picturePath = route.picture;
    m_settings = {route.prefix, QString::number(route.start), QString::number(route.frames),
                  QString::number(route.width), route.color};
    m_points.clear();
    for (const QString &point : route.points)
        m_points.append(point);
    m_georef = route.georef;
    m_times = route.times;
    m_others = route.others;
    // Opening refuses a file whose options do not read; a recovery file's always do.
    m_animation = AnimationOptions::fromRouteKeys(route.others, nullptr).value_or(AnimationOptions());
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
    if (!hasUnsavedChanges())
        m_recovery.discard();
    emit statusChanged();
}

void RouteDocument::onHistoryMoved()
{
    if (m_recording)
        return;
    emit pointsReplaced();
    keepEdits();
}
