#pragma once

#include "platform/PicturePyramid.h"

#include <QWidget>

#include <functional>
#include <optional>

class Canvas;
class QScrollArea;

// Shows a canvas at a zoom and reports mouse presses in twips: those of the picture
// pixel under the pointer, whatever the zoom. The view takes the size of the picture
// shown; in a QScrollArea, zooming scrolls it so that the picture point zoomed around
// stays in place. Only the screen shows the zoom: the canvas, and the frames made of
// it, never do.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    // What a key press or a notch of the wheel multiplies the zoom by.
    static constexpr double zoomStep = 1.25;
    static constexpr double maximumZoom = 16;

    explicit CanvasView(Canvas &canvas, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Screen pixels per picture pixel.
    double zoom() const;
    // Between the whole picture in the visible area (or 1/16, the smaller) and 16;
    // the picture point at the centre of the visible area stays there.
    void setZoom(double zoom);
    // Multiplies the zoom, keeping the picture point under viewPoint where it is.
    void zoomAt(double factor, const QPointF &viewPoint);
    // A step around the centre of the visible area.
    void zoomIn();
    void zoomOut();
    // The whole picture in the visible area.
    void fitToView();
    // A picture pixel on a screen pixel.
    void showActualSize();
    // An area of the picture whole and centred in the visible area, at 100 % at most.
    void showArea(const QRectF &pictureArea);

    // Between the view's own coordinates and the picture's, in fractional pixels.
    QPointF toPicture(const QPointF &viewPoint) const;
    QPointF toView(const QPointF &picturePoint) const;
    // The picture pixel shown under a pointer at viewPoint, inside the picture.
    QPoint pixelAt(const QPointF &viewPoint) const;

    // Painted over the picture at the end of every repaint, in the view's coordinates,
    // in the order added; never into the canvas.
    void addDecoration(std::function<void(QPainter &)> paint);
    // A rectangle of the picture outlined over everything (the part a camera shows);
    // an empty one outlines nothing.
    void setOutline(const QRectF &pictureArea);

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPointF &twips);
    void zoomChanged(double zoom);
    // The pointer is over this picture pixel; it left the picture.
    void pointerMoved(const QPoint &pixel);
    void pointerLeft();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QScrollArea *scrollArea() const;
    double minimumZoom() const;
    double fittingZoom() const;
    QPointF visibleCentre() const;
    // Sets the zoom, within its bounds, and scrolls the picture point under viewPoint
    // back under it.
    void zoomTo(double zoom, const QPointF &viewPoint);
    // Ctrl and the wheel zoom around the pointer; true when it did.
    bool wheelZooms(QWheelEvent *event, const QPointF &viewPoint);
    // Where an area of the picture shows, smoothing's reach included.
    QRect shownArea(const QRect &pictureArea) const;
    // The second press of a double-click: same button, within the desktop's
    // double-click time and distance of the press before.
    bool secondOfDoubleClick(const QMouseEvent *event) const;

    Canvas &m_canvas;
    PicturePyramid m_pyramid;
    double m_zoom = 1;
    QList<std::function<void(QPainter &)>> m_decorations;
    QRectF m_outline;
    // The press before, forgotten once it has made a double-click so that a third
    // press counts again.
    struct Press
    {
        Qt::MouseButton button = Qt::NoButton;
        quint64 time = 0;
        QPointF position;
    };
    std::optional<Press> m_lastPress;
};
