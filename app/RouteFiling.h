#pragma once

#include "route/Recovery.h"

#include <QString>

#include <functional>

class QDate;
class RouteDocument;
class Services;

// Route files as the user handles them: "Ouvrir", "Enregistrer" with its dialog, and
// the question about a route a copy of the program left unsaved.
class RouteFiling
{
public:
    RouteFiling(RouteDocument &document, Services &services);

    // Asks for a route or a GPX track and opens it; first asks whether to drop unsaved
    // changes.
    void chooseAndOpen();
    // A file that is no route is refused with a message and changes nothing; a GPX
    // track (".gpx") goes to the track opener.
    bool open(const QString &path);
    void setTrackOpener(std::function<void(const QString &)> openTrack) { m_openTrack = std::move(openTrack); }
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
    QString folder() const;

    RouteDocument &m_document;
    Services &m_services;
    std::function<void(const QString &)> m_openTrack;
};
