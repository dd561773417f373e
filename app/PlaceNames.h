#pragma once

#include "route/RouteLabel.h"

#include <QImage>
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
    // Each name's picture, made again only when the name or the zoom changes.
    struct Made
    {
        RouteLabel label;
        QSize frame;
        QImage picture;
    };
    QList<Made> m_made;
};
