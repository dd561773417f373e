/*
 * Turns the user's open, save and recovery commands into dialogs shown through Services and calls
 * on RouteDocument. To open, chooseAndOpen asks for a path and sends a ".gpx" file to the track
 * opener, when one is set. Any other file is read first, and only then does changesMayGo check for
 * unsaved changes, which may itself call save. save checks two settings, chooses the path and
 * records it in UserSettings, and folder() reads that record back to place the next dialog.
 */
#include "app/RouteFiling.h"

#include "app/RouteDocument.h"
#include "app/UserSettings.h"
#include "widgets/Services.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const QString routeFilter = QStringLiteral("Trajet (*.trajet)|*.trajet");
const QString trackFilter = QStringLiteral("Traces GPX (*.gpx)|*.gpx");
const QString openFilter = QStringLiteral("Trajets et traces GPX (*.trajet *.gpx)|*.trajet *.gpx");

}

RouteFiling::RouteFiling(RouteDocument &document, Services &services)
    : m_document(document)
    , m_services(services)
{
}

void RouteFiling::chooseAndOpen()
{
    OpenDialogRequest request;
    request.title = QStringLiteral("Ouvrir un trajet");
    request.defaultExtension = RouteFile::extension;
    // The combined filter is offered only when a track opener is set; without one, isTrack is
    // false for every path, so no file would go to it.
    request.filter = m_openTrack ? openFilter : routeFilter;
    request.initialFolder = folder(false);
    const QString path = m_services.openFileName(request);
    if (path.isEmpty())
        return;
    UserSettings::rememberFile(UserSettings::Dialog::Route, path);
    // The question comes once the file is read: one that is no route costs nothing.
    if (isTrack(path)) {
        // The lambda holds its own copy of path, so the track opener can call it later, once the
        // track has been read; changesMayGo uses the path to name what comes in.
        m_openTrack(path, [this, path] { return changesMayGo(path); });
        return;
    }
    const auto route = read(path);
    // Read before changesMayGo, which may save the route and clear the flag; the test below needs
    // to know whether the changes were unsaved before the question.
    const bool unsaved = m_document.hasUnsavedChanges();
    if (!route || !changesMayGo(path))
        return;
    // Saved under the very name chosen, the route in hand is that file now, newer than
    // the one read.
    if (unsaved && !m_document.hasUnsavedChanges() && QFileInfo(m_document.fileName()) == QFileInfo(path))
        return;
    m_document.open(*route, path);
}

QString RouteFiling::chooseTrack()
{
    OpenDialogRequest request;
    request.title = QStringLiteral("Ajouter une trace comme étape");
    request.defaultExtension = QStringLiteral("gpx");
    request.filter = trackFilter;
    request.initialFolder = folder(false);
    const QString path = m_services.openFileName(request);
    if (!path.isEmpty())
        UserSettings::rememberFile(UserSettings::Dialog::Route, path);
    return path;
}

bool RouteFiling::changesMayGo(const QString &path)
{
    if (!m_document.hasUnsavedChanges())
        return true;
    // Asked once the file is chosen, so as to say what comes in place of what.
    const QString name = QFileInfo(path).fileName();
    // The same question serves both openers, and only its wording follows isTrack.
    const QString coming = isTrack(path)
            ? QStringLiteral("la trace GPS « %1 » en remplacera les points").arg(name)
            : QStringLiteral("le trajet « %1 » prendra sa place").arg(name);
    const Services::Answer answer = m_services.messageBox(QStringLiteral("Le trajet en cours n'est pas enregistré : %1.\n\n"
                                                            "Enregistrer d'abord le trajet en cours ?")
                                                     .arg(coming),
                                             Services::MessageCode::SaveDiscardCancel | Services::MessageCode::Exclamation);
    if (answer == Services::Answer::Cancel)
        return false;
    // Traced: Discard returns true with the changes still there, to be replaced; Save that
    // succeeds returns true; Save whose dialog is cancelled leaves the changes, so it returns
    // false.
    if (answer == Services::Answer::Save)
        save(false);
    // A save cancelled or failed keeps the changes, and the route in hand.
    return !m_document.hasUnsavedChanges() || answer != Services::Answer::Save;
}

bool RouteFiling::isTrack(const QString &path) const
{
    // The suffix is compared case-insensitively, so "Trace.GPX" counts as a track.
    return m_openTrack && QFileInfo(path).suffix().compare(QLatin1String("gpx"), Qt::CaseInsensitive) == 0;
}

bool RouteFiling::open(const QString &path)
{
    if (isTrack(path)) {
        // No mayReplace is given, so the opener asks nothing about unsaved changes. The result is
        // true whether or not the track can be read.
        m_openTrack(path, {});
        return true;
    }
    const auto route = read(path);
    if (route)
        m_document.open(*route, path);
    return bool(route);
}

std::optional<RouteFile> RouteFiling::read(const QString &path)
{
    QString problem;
    // RouteDocument::read fills problem when it fails, and that text is shown to the user as it
    // is.
    const auto route = RouteDocument::read(path, &problem);
    if (!route)
        m_services.messageBox(problem, Services::MessageCode::Exclamation);
    return route;
}

void RouteFiling::offerRecovery()
{
    // A Discard removes that orphan and goes on to the next one. Take, Later or any other answer
    // ends the loop.
    for (const Recovery::Orphan &orphan : m_document.orphans()) {
        const int answer = m_services.ask(recoveryQuestion(orphan, QDate::currentDate()),
                                          QStringLiteral("«\u00a0Plus tard\u00a0» le garde pour le prochain "
                                                         "démarrage\u00a0; «\u00a0Supprimer\u00a0» l'efface "
                                                         "définitivement."),
                                          {QStringLiteral("Reprendre"), QStringLiteral("Plus tard"),
                                           QStringLiteral("Supprimer")},
                                          RecoveryAnswer::Later);
        switch (answer) {
        case RecoveryAnswer::Take:
            m_document.take(orphan.route, orphan.routeFile, orphan.lostPictures);
            // The orphan's copy is removed only after the document has taken its route, file name
            // and lost pictures.
            Recovery::remove(orphan);
            // One route at a time: the others wait for the next start.
            return;
        case RecoveryAnswer::Discard:
            Recovery::remove(orphan);
            break;
        default:
            // Put off: this one and the others are asked about at the next start.
            return;
        }
    }
}

QString RouteFiling::recoveryQuestion(const Recovery::Orphan &orphan, const QDate &today)
{
    const QString name = orphan.routeFile.isEmpty() ? QStringLiteral("sans nom")
                                                    : QFileInfo(orphan.routeFile).fileName();
    const qsizetype count = orphan.route.points.size();
    // The "s" is added only above one: 0 gives "0 point", 1 gives "1 point", 3 gives "3 points".
    const QString points = QStringLiteral("%1 point%2").arg(count).arg(count > 1 ? QStringLiteral("s") : QString());
    // An empty picture path means the route uses its built-in picture.
    const QString picture = orphan.route.picture.isEmpty() ? QStringLiteral("l'image intégrée")
                                                           : QFileInfo(orphan.route.picture).fileName();
    const QDateTime kept = QFileInfo(orphan.path).lastModified();
    // A date in the current year shows as "dd/MM"; a date from another year shows as "dd/MM/yyyy".
    // Because today is passed in, the text can be built for any day.
    const QString day = kept.date().toString(kept.date().year() == today.year() ? QStringLiteral("dd/MM")
                                                                               : QStringLiteral("dd/MM/yyyy"));
    return QStringLiteral("Reprendre le trajet non enregistré «\u00a0%1\u00a0» (%2 sur %3, modifié le %4 à %5) ?")
            .arg(name, points, picture, day, kept.time().toString(QStringLiteral("HH:mm")));
}

void RouteFiling::save(bool asking)
{
    const RouteDocument::Settings &settings = m_document.settings();
    // The two fields are checked in turn. The first one that holds no number stops the save with a
    // message, before any dialog opens or any file is written.
    for (const auto &[number, name] : {std::pair(settings.start, "No départ"), std::pair(settings.frames, "Frames")}) {
        if (!number) {
            m_services.messageBox(QStringLiteral("Le champ « %1 » doit contenir un nombre de %2 à %3 "
                                                 "pour que le trajet soit enregistré.")
                                          .arg(QString::fromUtf8(name))
                                          .arg(RouteFile::minNumber)
                                          .arg(RouteFile::maxNumber),
                                  Services::MessageCode::Exclamation);
            return;
        }
    }
    QString path = m_document.fileName();
    // With a file name and no asking, the route is saved in place and no dialog is shown.
    if (asking || path.isEmpty()) {
        OpenDialogRequest request;
        request.save = true;
        request.title = QStringLiteral("Enregistrer le trajet");
        request.defaultExtension = RouteFile::extension;
        request.filter = routeFilter;
        request.initialFolder = folder(true);
        // Only the current name is offered; folder(true) already puts the dialog in the route's
        // own folder.
        request.fileName = QFileInfo(m_document.fileName()).fileName();
        path = m_services.openFileName(request);
        if (path.isEmpty())
            return;
        // A name with no suffix, such as "trajet", gets "." and RouteFile::extension added. A name
        // with any suffix is kept as it is.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + RouteFile::extension;
    }
    // An empty reason means success. Only then is the path remembered for the next dialog.
    const QString reason = m_document.saveAs(path);
    if (reason.isEmpty())
        UserSettings::rememberFile(UserSettings::Dialog::Route, path);
    else
        m_services.messageBox(QStringLiteral("Impossible d'enregistrer le trajet « %1 ».\n\n%2")
                                      .arg(QDir::toNativeSeparators(path), reason),
                              Services::MessageCode::Critical);
}

QString RouteFiling::folder(bool saving) const
{
    // A copy of a route goes beside it by default; otherwise the folder of the last route
    // or track opened or saved, in this run or one before.
    const QString file = m_document.fileName();
    const QString remembered = UserSettings::folder(UserSettings::Dialog::Route);
    // Traced: a route with a file, when saving, gives its own folder; when opening, a remembered
    // folder wins; with no file and nothing remembered, the current directory is used.
    if (!file.isEmpty() && (saving || remembered.isEmpty()))
        return QFileInfo(file).absolutePath();
    return remembered.isEmpty() ? QDir::currentPath() : remembered;
}
