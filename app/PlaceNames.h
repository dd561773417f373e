#pragma once

#include "route/RouteLabel.h"
#include "route/RouteLeg.h"
#include "route/RoutePoint.h"
#include "sequence/AnimationOptions.h"
#include "sequence/FrameLabels.h"

#include <QList>
#include <QSize>
#include <QObject>

#include <optional>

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
    // Which way each name stands from its point, as the frames of a run at the picture's
    // size place it; worked out again only when the route or its names changed.
    const QList<QPointF> &ways();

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
    // What the ways were worked out for.
    struct Journey
    {
        QList<RouteLabel> labels;
        QList<RoutePoint> points;
        QList<RouteLeg> legs;
        AnimationOptions animation;
        std::optional<int> frames;
        QSize picture;

        bool operator==(const Journey &other) const;
    };
    std::optional<Journey> m_journey;
    QList<QPointF> m_ways;
};
