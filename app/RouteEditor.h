#pragma once

#include "route/RoutePoint.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

class CanvasView;
class QMenu;
class QMouseEvent;
class QPainter;
class Route;
class RouteDocument;
class Services;

// Every change of the route's points, each one change of its history: a click adds a
// point, "dernier" and "tout" take points off, and while editing is on, points show
// handles drawn on the view and the mouse moves, inserts and deletes points instead of
// adding them; a right click on one offers to delete its point, to start or join a
// piece there, or to name the place or take its name away, which a double click also
// names. Handles never overlap: at a zoom where points crowd, only some show
// (all of them once zoomed in), and a click on a segment away from them inserts.
class RouteEditor : public QObject
{
    Q_OBJECT

public:
    // redraw: clears the canvas and replays the route, as the window does; services:
    // where a name's colours are chosen.
    RouteEditor(CanvasView &view, RouteDocument &document, Route &route, Services &services,
                std::function<void()> redraw, QObject *parent = nullptr);

    // The point of a click, at the end of the leg clicks go to, drawn at once.
    void addPoint(const RoutePoint &point);
    // The leg clicks go to: the one chosen, or the last when none is or it is gone.
    int clickedLeg() const;
    void setClickedLeg(std::optional<int> leg) { m_clickedLeg = leg; }
    // "dernier": hook runs after each segment of a redraw, as in Route::replay().
    void takeLast(const std::function<bool(int)> &hook);
    // "tout".
    void clear();

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);

signals:
    void editingChanged(bool editing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The point's place on the view: the centre of its picture pixel.
    QPointF handleAt(int index) const;
    // For each point, whether its handle shows at the zoom: the one being dragged and each
    // leg's first and last always, then in the route's order each one clear of those
    // shown before it.
    QList<bool> shownHandles() const;
    // The point whose handle is under viewPoint, nearest first.
    std::optional<int> handleUnder(const QPointF &viewPoint, const QList<bool> &shown) const;
    // The segment (by the index of the point it ends at) a click at viewPoint inserts
    // a point into: one it touches, away from the handles shown.
    std::optional<int> segmentUnder(const QPointF &viewPoint, const QList<bool> &shown) const;
    // The point at index moved to the picture pixel under viewPoint.
    RoutePoint pointAt(int index, const QPointF &viewPoint) const;

    void press(const QMouseEvent *event);
    void move(const QMouseEvent *event);
    void release(const QMouseEvent *event);
    void insertAt(int index, const QPointF &viewPoint);
    void remove(int index);
    // The right click's menu on a point: delete it, start or join a piece there, name it.
    void offerMenu(int index, const QPointF &viewPoint);
    // « Nommer le lieu » for point index; its name changes when it is accepted, if the
    // point is still there.
    void askName(int index);
    void paintHandles(QPainter &painter) const;

    CanvasView &m_view;
    RouteDocument &m_document;
    Route &m_route;
    Services &m_services;
    std::function<void()> m_redraw;
    bool m_editing = false;
    std::optional<int> m_clickedLeg;
    // A point's menu, made at its first right click; set while one of its entries acts.
    QMenu *m_menu = nullptr;
    bool m_acting = false;

    // A left press on a handle, which may become a drag.
    struct Press
    {
        int index = -1;
        QPointF at;
        RoutePoint point;
        bool dragging = false;
    };
    std::optional<Press> m_press;
};
