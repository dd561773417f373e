#pragma once

#include "route/RouteLabel.h"
#include "sequence/FrameLabels.h"

#include <QList>
#include <QObject>

class Canvas;
class CanvasView;
class QPainter;
class Route;
class RouteDocument;

// The names of places over the route on the window's canvas, as frames as big as the
// picture show them whole: their letters a share of the picture's height, at the view's
// zoom, inside the picture. Hidden while a run draws its own frames there.
class PlaceNames : public QObject
{
    Q_OBJECT

public:
    PlaceNames(CanvasView &view, const Canvas &canvas, const RouteDocument &document, const Route &route,
               QObject *parent = nullptr);

    void setHidden(bool hidden);

private:
    void paint(QPainter &painter);

    CanvasView &m_view;
    const Canvas &m_canvas;
    const RouteDocument &m_document;
    const Route &m_route;
    bool m_hidden = false;
    // Each name's letters, made again only when the name or the zoom changes; painted
    // as outlines, which cost no more at a high zoom.
    struct Made
    {
        RouteLabel label;
        int frameHeight = 0;
        FrameLabels::Letters letters;
    };
    QList<Made> m_made;
};
