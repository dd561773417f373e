/*
 * Lets the user place a map on the globe by clicking reference points into a dialog, and imports
 * GPS tracks onto the route once the map can be placed. While the dialog is open, an event filter
 * on the canvas view takes the mouse, so left clicks become reference points in the dialog; a view
 * decoration paints those points, and GO and Test stay off. Closing with OK stores the dialog's
 * georef in the document and resumes any track that was waiting for it. Pointer moves show the
 * pixel, and its latitude and longitude when a transform exists, on the result line.
 */
#include "app/MapPlacing.h"

#include "app/GeorefDialog.h"
#include "app/ResultLine.h"
#include "app/RouteDocument.h"
#include "app/WindowControls.h"
#include "widgets/Button3D.h"
#include "platform/Canvas.h"
#include "platform/Plural.h"
#include "widgets/CanvasView.h"
#include "widgets/Panel3D.h"
#include "widgets/Services.h"
#include "route/TrackImport.h"
#include "route/WorldFile.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

MapPlacing::MapPlacing(CanvasView &view, const Canvas &canvas, RouteDocument &document,
                       const WindowControls &controls, ResultLine &resultLine, Services &services, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_canvas(canvas)
    , m_document(document)
    , m_controls(controls)
    , m_resultLine(resultLine)
    , m_services(services)
{
    // The decoration and the pointer connections are made once for the life of the view;
    // paintPoints draws nothing unless the dialog is open.
    m_view.addDecoration([this](QPainter &painter) { paintPoints(painter); });
    connect(&m_view, &CanvasView::pointerMoved, this, &MapPlacing::showPointer);
    connect(&m_view, &CanvasView::pointerLeft, this, [this] { m_resultLine.showPointer(QString()); });
}

void MapPlacing::showPointer(const QPoint &pixel)
{
    const Georef &georef = m_document.georef();
    const QString &picture = m_document.picturePath();
    // The transform is rebuilt only when the georef or the picture path differs from the cached
    // one. A failed placing is cached too, with an empty transform, so it is not retried on every
    // move; its problem text is dropped here.
    if (!m_placed || m_placed->georef != georef || m_placed->picture != picture) {
        QString problem;
        m_placed = Placed{georef, picture, TrackImport::placing(georef, picture, &problem)};
    }
    const QLocale french(QLocale::French);
    QString text = QStringLiteral("x %1, y %2").arg(pixel.x()).arg(pixel.y());
    // Reference points and track points stand on pixels as clicks do.
    const auto place = m_placed->transform ? m_placed->transform->toGlobe(QPointF(pixel)) : std::nullopt;
    if (place) {
        // French decimals with five places and a non-breaking space: x 45.5, y -1.25 reads
        // "45,50000° N, 1,25000° O". x is taken as latitude and y as longitude, with O for
        // negative longitudes.
        const auto angle = [&french](double degrees, QChar positive, QChar negative) {
            return french.toString(std::fabs(degrees), 'f', 5) + QStringLiteral("°\u00a0")
                    + (degrees < 0 ? negative : positive);
        };
        text += QStringLiteral(" · ") + angle(place->x(), QLatin1Char('N'), QLatin1Char('S')) + QStringLiteral(", ")
                + angle(place->y(), QLatin1Char('E'), QLatin1Char('O'));
    }
    m_resultLine.showPointer(text);
}

void MapPlacing::open()
{
    // A second "Caler" only brings the same dialog forward, so at most one dialog and one event
    // filter exist at a time.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_dialog = new GeorefDialog(m_document.georef(), m_view.window());
    // With WA_DeleteOnClose the dialog frees itself once closed, and the QPointer becomes null
    // then, even if closed() has not cleared it.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &GeorefDialog::pointsChanged, &m_view, qOverload<>(&QWidget::update));
    // Runs on OK, on Cancel, and on the reject forced when the document is replaced.
    connect(m_dialog, &QDialog::finished, this, [this](int result) { closed(result == QDialog::Accepted); });
    // Points clicked on one map mean nothing for the route of another.
    connect(&m_document, &RouteDocument::replaced, m_dialog, &QDialog::reject);
    // Clicks go to the dialog before the route editor sees them.
    m_view.installEventFilter(this);
    // Must follow the assignment of m_dialog, since keepRunsOff does nothing while no dialog is
    // open.
    keepRunsOff();
    m_dialog->show();
    m_view.update();
}

void MapPlacing::keepRunsOff()
{
    if (!m_dialog)
        return;
    m_controls.goButton->setEnabled(false);
    m_controls.testButton->setEnabled(false);
}

bool MapPlacing::eventFilter(QObject *watched, QEvent *event)
{
    // Once the dialog is gone the filter lets everything through, even if it is still installed.
    if (watched != &m_view || !m_dialog)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            m_dialog->addPoint(QPointF(m_view.pixelAt(mouse->position())));
        // Every press is swallowed; only a left press adds a point, at the picture pixel the view
        // maps the position to.
        return true;
    }
    // Releases, double clicks and moves are eaten as well, so the route editor never sees the rest
    // of a click that went to the dialog.
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

void MapPlacing::closed(bool accepted)
{
    // Read before m_dialog is cleared; on Cancel, or with the dialog already gone, no georef is
    // kept.
    const auto georef = accepted && m_dialog ? m_dialog->georef() : std::nullopt;
    m_view.removeEventFilter(this);
    m_dialog = nullptr;
    // Back as the other commands are: off while a run goes on.
    m_controls.goButton->setEnabled(m_controls.openButton->isEnabled());
    m_controls.testButton->setEnabled(m_controls.openButton->isEnabled());
    m_view.update();
    // The waiting track is taken on every close, so a cancelled dialog drops it instead of
    // importing it later.
    const QString track = std::exchange(m_pendingTrack, QString());
    if (!georef)
        return;
    m_document.setGeoref(*georef);
    if (!track.isEmpty())
        importTrack(track, m_pendingAsLegs, m_pendingMayReplace);
}

void MapPlacing::importTrack(const QString &path, bool asLegs, const std::function<bool()> &mayReplace)
{
    // A map with neither reference points nor a world file is placed first.
    if (m_document.georef().isEmpty() && WorldFile::beside(m_document.picturePath()).isEmpty()) {
        // Only one track waits: a second import before the dialog closes overwrites this one.
        m_pendingTrack = path;
        m_pendingAsLegs = asLegs;
        m_pendingMayReplace = mayReplace;
        open();
        m_resultLine.showNote(QStringLiteral("Calez d'abord la carte : la trace « %1 » s'y placera ensuite.")
                                      .arg(QFileInfo(path).fileName()));
        return;
    }
    QString problem;
    const auto transform = TrackImport::placing(m_document.georef(), m_document.picturePath(), &problem);
    const auto progress = [this](qint64 done, qint64 total) {
        // Integer percentage, e.g. 300 of 1200 gives 25; a total of 0 shows 0. repaint draws at
        // once, since the read runs before control returns to the event loop.
        m_resultLine.showNote(QStringLiteral("Lecture de la trace : %1 %").arg(total > 0 ? done * 100 / total : 0));
        m_resultLine.repaint();
    };
    const auto track = transform ? TrackImport::read(path, *transform, TrackImport::defaultTolerance, &problem, progress)
                                 : std::nullopt;
    // Either placing or reading failed; problem holds the reason given by that step.
    if (!track) {
        m_resultLine.showNote(QString());
        m_services.messageBox(problem, Services::MessageCode::Exclamation);
        return;
    }
    const QString name = QFileInfo(path).fileName();
    bool legPerTrack = false;
    // Several tracks are assumed when the first and last entries of tracks differ. The answers are
    // 0 for a leg per track, 1 for one leg, and 2 for cancel, which is also the default.
    if (!track->tracks.isEmpty() && track->tracks.first() != track->tracks.last()) {
        const int answer = m_services.ask(
                QStringLiteral("Le fichier « %1 » contient plusieurs traces.").arg(name),
                QStringLiteral("Chaque trace peut devenir une étape du voyage, ou toutes se suivre dans une "
                               "seule étape, en morceaux séparés."),
                {QStringLiteral("Une étape par trace"), QStringLiteral("Une seule étape"), QStringLiteral("Annuler")},
                2);
        if (answer == 2) {
            m_resultLine.showNote(QString());
            return;
        }
        legPerTrack = answer == 0;
    }
    // Asked only after the file is read and the leg choice made, so a refusal leaves the route as
    // it was.
    if (mayReplace && !mayReplace()) {
        m_resultLine.showNote(QString());
        return;
    }
    // What the document says of the change (the pace it gives up) goes with the count.
    QString said;
    // The lambda holds a local by reference, so it is disconnected before leaving; only the last
    // notice is kept.
    const auto listening = connect(&m_document, &RouteDocument::notice, this, [&said](const QString &text) { said = text; });
    const RouteDocument::Settings &settings = m_document.settings();
    // A route without a point has nothing to add the track after.
    const bool after = asLegs && !m_document.points().isEmpty();
    // Appended tracks number their legs after the existing ones: on a route of 3 legs, the first
    // track is leg 3.
    const int firstLeg = after ? int(m_document.legs().size()) : 0;
    const QList<RoutePoint> points = track->points(settings.width, settings.color, firstLeg, legPerTrack);
    // A plain replacement keeps the document's legs as they are.
    if (!after && !legPerTrack) {
        m_document.replacePoints(points, QStringLiteral("trace importée"));
    } else {
        QList<RouteLeg> legs = after ? m_document.legs() : QList<RouteLeg>();
        // Two tracks appended as legs 3 and 4 to a 3-leg route give 5 legs, the last two copied
        // from leg 2.
        const int legCount = (points.isEmpty() ? firstLeg : points.last().leg) + 1;
        // Each like the route's last leg.
        const RouteLeg like = m_document.legLike(int(m_document.legs().size()) - 1);
        while (legs.size() < legCount)
            legs << like;
        // Names of places stay on the route a track comes after, and go with one it replaces.
        m_document.replaceJourney((after ? m_document.points() : QList<RoutePoint>()) + points, legs,
                                  after ? QStringLiteral("trace ajoutée") : QStringLiteral("trace importée"),
                                  after ? std::nullopt : std::optional<QList<RouteLabel>>(QList<RouteLabel>()));
    }
    disconnect(listening);
    // Counted against the canvas size, and reported in a box after the note.
    const int outside = track->outside(m_canvas.size());
    QStringList note{QStringLiteral("Trace « %1 » : %2.")
                             .arg(name, Plural::count(track->pixels.size(), QStringLiteral("point"), QStringLiteral("points")))};
    if (const QString dropped = track->droppedMessage(QString()); !dropped.isEmpty())
        note << dropped.left(1).toUpper() + dropped.mid(1) + QLatin1Char('.');
    if (!said.isEmpty())
        note << said;
    m_resultLine.showNote(note.join(QLatin1Char(' ')));
    if (outside > 0)
        m_services.messageBox(TrackImport::outsideMessage(outside) + QLatin1Char('.'),
                              Services::MessageCode::Information);
}

void MapPlacing::paintPoints(QPainter &painter) const
{
    if (!m_dialog)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<QPointF> pixels = m_dialog->pixels();
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        // At the centre of the pixel clicked, as the route's points stand.
        const QPointF at = m_view.toView(pixels[i] + QPointF(0.5, 0.5));
        // A 4-pixel white ring under the 2-pixel red one keeps each mark visible on dark and light
        // maps; the labels number the points from 1 in the dialog's order.
        painter.setPen(QPen(Qt::white, 4));
        painter.drawEllipse(at, 7, 7);
        painter.setPen(QPen(QColor(200, 0, 0), 2));
        painter.drawEllipse(at, 7, 7);
        painter.drawLine(at - QPointF(11, 0), at + QPointF(11, 0));
        painter.drawLine(at - QPointF(0, 11), at + QPointF(0, 11));
        painter.drawText(at + QPointF(10, -10), QString::number(i + 1));
    }
    painter.restore();
}
