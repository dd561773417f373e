#pragma once

#include "route/Recovery.h"

#include <QString>

#include <functional>
#include <optional>

class QDate;
class RouteDocument;
class Services;

// Route files as the user handles them: "Ouvrir", "Enregistrer" with its dialog, and
// the question about a route a copy of the program left unsaved.
class RouteFiling
{
public:
    RouteFiling(RouteDocument &document, Services &services);

    // Asks for a route or a GPX track and opens it; over unsaved changes, once the file
    // is read, asks whether to save them first, drop them, or open nothing.
    void chooseAndOpen();
    // A file that is no route is refused with a message and changes nothing; a GPX
    // track (".gpx") goes to the track opener.
    bool open(const QString &path);
    // Asks for a GPX track; empty text when the user cancels.
    QString chooseTrack();
    // The track opener reads the track at path, then asks mayReplace, when given, whether
    // its points may come in place of the route's.
    using TrackOpener = std::function<void(const QString &path, const std::function<bool()> &mayReplace)>;
    void setTrackOpener(TrackOpener openTrack) { m_openTrack = std::move(openTrack); }
    // asking: the name is asked even when the route has a file already.
    void save(bool asking);
    // The recovery question's buttons, in order.
    enum RecoveryAnswer { Take, Later, Discard };
    // At start-up: offers one route left unsaved by a copy no longer running, to take
    // now, to keep for the next start, or to delete.
    void offerRecovery();
    // The question that offers orphan, saying what it holds and when it was last kept.
    static QString recoveryQuestion(const Recovery::Orphan &orphan, const QDate &today);

private:
    // Where the dialog opens: saving, for "Enregistrer sous".
    QString folder(bool saving) const;
    // The route of the file at path; nothing, the user told why, when it is no route.
    std::optional<RouteFile> read(const QString &path);
    // Whether the file at path may come in place of the route in hand; true once the
    // user has saved the changes or chosen to drop them.
    bool changesMayGo(const QString &path);
    bool isTrack(const QString &path) const;

    RouteDocument &m_document;
    Services &m_services;
    TrackOpener m_openTrack;
};
