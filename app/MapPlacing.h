#pragma once

#include "app/GeorefDialog.h"
#include "route/GeoTransform.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class Canvas;
class CanvasView;
class QPainter;
class ResultLine;
class RouteDocument;
class Services;
struct WindowControls;

// "Caler" and GPS tracks in the window. While "Caler la carte" is open, a click on the
// canvas places a reference point (never a route point), the points show on the canvas,
// and GO and Test are off; OK keeps the points in the route as one change. A track
// opened with "Ouvrir" replaces the route's points, in the toolbar's width and colour,
// once the map is placed: by its reference points, a world file beside the picture, or
// "Caler la carte" first. The line under the canvas shows the picture pixel under the
// pointer, and where it lies on the globe once the map is placed.
class MapPlacing : public QObject
{
    Q_OBJECT

public:
    MapPlacing(CanvasView &view, const Canvas &canvas, RouteDocument &document, const WindowControls &controls,
               ResultLine &resultLine, Services &services, QObject *parent = nullptr);

    bool isOpen() const { return m_dialog != nullptr; }
    // "Caler": opens the dialog, or brings it to the front.
    void open();
    // A GPX file chosen in "Ouvrir", or added after the journey's legs (asLegs). A file
    // of several tracks asks whether each makes a leg of its own; once the track is read,
    // mayReplace, when given, whether it may come in place of the route.
    void importTrack(const QString &path, bool asLegs = false, const std::function<bool()> &mayReplace = {});
    // While a command runs, or the dialog is open, GO and Test stay off.
    void keepRunsOff();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closed(bool accepted);
    void paintPoints(QPainter &painter) const;
    void showPointer(const QPoint &pixel);

    CanvasView &m_view;
    const Canvas &m_canvas;
    RouteDocument &m_document;
    const WindowControls &m_controls;
    ResultLine &m_resultLine;
    Services &m_services;
    QPointer<GeorefDialog> m_dialog;
    // A track waiting for the map to be placed.
    QString m_pendingTrack;
    bool m_pendingAsLegs = false;
    std::function<bool()> m_pendingMayReplace;
    // How the map was last placed, kept while its reference points and picture stay:
    // the pointer moves far more often than they change.
    struct Placed
    {
        Georef georef;
        QString picture;
        std::optional<GeoTransform> transform;
    };
    std::optional<Placed> m_placed;
};
