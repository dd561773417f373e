#include "widgets/CanvasView.h"

#include "platform/Canvas.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A wheel's notch, in eighths of a degree.
constexpr double notch = 120;
// Below the picture's fitted size the zoom may still go down to this.
constexpr double smallestBound = 1.0 / 16;

// Rows of the view enlarged at a time.
constexpr int enlargedBand = 64;

// The picture pixel, along one side of count pixels, whose area holds a point of the
// view; one at the edge for a point just past it (the view's size is rounded).
int pictureIndex(double viewCoordinate, double zoom, int count)
{
    return std::clamp(int(std::floor(viewCoordinate / zoom)), 0, std::max(0, count - 1));
}

// The exposed part of a picture enlarged with sharp pixels, each screen pixel showing
// the picture pixel under its centre: the rule of a click, so that a click lands on
// the pixel seen there. Qt's own scaling steps in rounded fixed point and drifts by up
// to a tenth of a pixel across a big picture.
QImage enlarged(const QImage &picture, double zoom, const QRect &exposed, double ratio)
{
    QImage shown(exposed.size() * ratio, picture.format());
    shown.setDevicePixelRatio(ratio);
    const int width = shown.width();
    std::vector<int> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i)
        columns[size_t(i)] = pictureIndex(exposed.left() + (i + 0.5) / ratio, zoom, picture.width());
    uchar *const bits = shown.bits();
    const qsizetype stride = shown.bytesPerLine();
    int previous = -1;
    for (int j = 0; j < shown.height(); ++j) {
        const int row = pictureIndex(exposed.top() + (j + 0.5) / ratio, zoom, picture.height());
        auto *out = reinterpret_cast<quint32 *>(bits + j * stride);
        if (row == previous) {
            std::memcpy(out, bits + (j - 1) * stride, size_t(width) * 4);
            continue;
        }
        const auto *in = reinterpret_cast<const quint32 *>(picture.constScanLine(row));
        for (int i = 0; i < width; ++i)
            out[i] = in[columns[size_t(i)]];
        previous = row;
    }
    return shown;
}

}

CanvasView::CanvasView(Canvas &canvas, QWidget *parent)
    : QWidget(parent)
    , m_canvas(canvas)
    , m_pyramid(canvas)
{
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover);
    setFixedSize(canvas.size());
    if (parent)
        parent->installEventFilter(this);
    connect(&canvas, &Canvas::changed, this, [this](const QRect &area) { update(shownArea(area)); });
    // The zoom stays, within the new picture's bounds.
    connect(&canvas, &Canvas::resized, this, [this] { setZoom(m_zoom); });
}

QSize CanvasView::sizeHint() const
{
    return size();
}

double CanvasView::zoom() const
{
    return m_zoom;
}

void CanvasView::setZoom(double zoom)
{
    zoomTo(std::clamp(zoom, minimumZoom(), maximumZoom), visibleCentre());
}

void CanvasView::zoomAt(double factor, const QPointF &viewPoint)
{
    // A step never goes the wrong way, even from a zoom the bounds have since left
    // behind (the window grew after fitting).
    const double zoom = m_zoom * factor;
    zoomTo(factor >= 1 ? std::max(m_zoom, std::min(zoom, maximumZoom))
                       : std::min(m_zoom, std::max(zoom, minimumZoom())),
           viewPoint);
}

void CanvasView::zoomIn()
{
    zoomAt(zoomStep, visibleCentre());
}

void CanvasView::zoomOut()
{
    zoomAt(1 / zoomStep, visibleCentre());
}

void CanvasView::fitToView()
{
    setZoom(fittingZoom());
}

void CanvasView::showActualSize()
{
    setZoom(1);
}

void CanvasView::showArea(const QRectF &pictureArea)
{
    const QScrollArea *area = scrollArea();
    const QSize room = area ? area->maximumViewportSize() : size();
    if (room.isEmpty() || pictureArea.isEmpty())
        return showActualSize();
    setZoom(std::min({1.0, room.width() / pictureArea.width(), room.height() / pictureArea.height()}));
    if (area) {
        const QPointF scroll = toView(pictureArea.center()) - QRectF(area->viewport()->rect()).center();
        area->horizontalScrollBar()->setValue(int(std::lround(scroll.x())));
        area->verticalScrollBar()->setValue(int(std::lround(scroll.y())));
    }
}

QPointF CanvasView::toPicture(const QPointF &viewPoint) const
{
    return viewPoint / m_zoom;
}

QPointF CanvasView::toView(const QPointF &picturePoint) const
{
    return picturePoint * m_zoom;
}

QPoint CanvasView::pixelAt(const QPointF &viewPoint) const
{
    // The pointer is on a screen pixel; what shows there is the picture under that
    // pixel's centre.
    const double ratio = devicePixelRatioF();
    const auto centre = [ratio](double at) { return (std::floor(at * ratio) + 0.5) / ratio; };
    return QPoint(pictureIndex(centre(viewPoint.x()), m_zoom, m_canvas.size().width()),
                  pictureIndex(centre(viewPoint.y()), m_zoom, m_canvas.size().height()));
}

void CanvasView::addDecoration(std::function<void(QPainter &)> paint)
{
    m_decorations << std::move(paint);
    update();
}

void CanvasView::setOutline(const QRectF &pictureArea)
{
    if (pictureArea == m_outline)
        return;
    m_outline = pictureArea;
    update();
}

QScrollArea *CanvasView::scrollArea() const
{
    QWidget *viewport = parentWidget();
    auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == this ? area : nullptr;
}

double CanvasView::minimumZoom() const
{
    return std::min(smallestBound, fittingZoom());
}

double CanvasView::fittingZoom() const
{
    const QScrollArea *area = scrollArea();
    const QSize room = area ? area->maximumViewportSize() : parentWidget() ? parentWidget()->size() : size();
    const QSize picture = m_canvas.size();
    if (room.isEmpty() || picture.isEmpty())
        return 1;
    return std::min(double(room.width()) / picture.width(), double(room.height()) / picture.height());
}

QPointF CanvasView::visibleCentre() const
{
    if (const QScrollArea *area = scrollArea())
        return mapFromParent(QRectF(area->viewport()->rect()).center());
    return QRectF(rect()).center();
}

void CanvasView::zoomTo(double zoom, const QPointF &viewPoint)
{
    const QPointF anchor = toPicture(viewPoint);
    const QPointF inViewport = mapToParent(viewPoint);
    const bool changed = zoom != m_zoom;
    m_zoom = zoom;
    const QSize picture = m_canvas.size();
    setFixedSize(std::max(1, int(std::lround(picture.width() * zoom))),
                 std::max(1, int(std::lround(picture.height() * zoom))));
    if (QScrollArea *area = scrollArea()) {
        const QPointF scroll = toView(anchor) - inViewport;
        area->horizontalScrollBar()->setValue(int(std::lround(scroll.x())));
        area->verticalScrollBar()->setValue(int(std::lround(scroll.y())));
    }
    update();
    if (changed)
        emit zoomChanged(m_zoom);
}

bool CanvasView::wheelZooms(QWheelEvent *event, const QPointF &viewPoint)
{
    if (!(event->modifiers() & Qt::ControlModifier) || !isEnabled())
        return false;
    if (const int delta = event->angleDelta().y())
        zoomAt(std::pow(zoomStep, delta / notch), viewPoint);
    event->accept();
    return true;
}

bool CanvasView::event(QEvent *event)
{
    // The room around a picture smaller than the scroll area's zooms too.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    else if (event->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
    // Hover events, unlike mouse moves, reach the view whatever the modes that filter
    // its mouse take.
    else if (event->type() == QEvent::HoverMove || event->type() == QEvent::HoverEnter)
        emit pointerMoved(pixelAt(static_cast<QHoverEvent *>(event)->position()));
    else if (event->type() == QEvent::HoverLeave)
        emit pointerLeft();
    return QWidget::event(event);
}

bool CanvasView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        return wheelZooms(wheel, mapFromParent(wheel->position()));
    }
    return QWidget::eventFilter(watched, event);
}

void CanvasView::wheelEvent(QWheelEvent *event)
{
    // Without Ctrl the wheel scrolls the area around.
    if (!wheelZooms(event, event->position()))
        event->ignore();
}

QRect CanvasView::shownArea(const QRect &pictureArea) const
{
    if (m_zoom == 1)
        return pictureArea;
    const QRectF shown(QPointF(pictureArea.topLeft()) * m_zoom, QSizeF(pictureArea.size()) * m_zoom);
    // A pixel of a reduced copy spans up to a screen pixel, and smoothing reaches one
    // more.
    return shown.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    if (m_zoom == 1) {
        painter.drawImage(exposed, m_canvas.image(), exposed);
    } else if (m_zoom > 1) {
        // In bands: painting the whole view (a grab of it at 16×) must never need a
        // picture of its size.
        for (const QRect &area : event->region()) {
            for (int top = area.top(); top <= area.bottom(); top += enlargedBand) {
                const QRect band(area.left(), top, area.width(), std::min(enlargedBand, area.bottom() + 1 - top));
                painter.drawImage(band.topLeft(), enlarged(m_canvas.image(), m_zoom, band, devicePixelRatioF()));
            }
        }
    } else {
        // From the reduced copy just larger than what shows, smoothed the rest of the
        // way; only the exposed part is drawn.
        const int level = m_pyramid.levelFor(m_zoom);
        const double scale = m_zoom * double(1 << level);
        painter.save();
        painter.setClipRect(exposed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        painter.drawImage(QPointF(0, 0), m_pyramid.level(level));
        painter.restore();
    }
    for (const auto &decoration : std::as_const(m_decorations))
        decoration(painter);
    if (!m_outline.isEmpty()) {
        // Dark under light, so that it shows on any map.
        const QRectF outline(toView(m_outline.topLeft()), toView(m_outline.bottomRight()));
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
        painter.drawRect(outline);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(outline);
    }
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    // Two points on one spot would make a pause nobody asked for.
    if (secondOfDoubleClick(event)) {
        m_lastPress.reset();
        return;
    }
    m_lastPress = Press{event->button(), event->timestamp(), event->position()};
    const QPoint pixel = pixelAt(event->position());
    emit mouseDown(event->button(), event->modifiers(),
                   QPointF(Twips::fromPixels(pixel.x()), Twips::fromPixels(pixel.y())));
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent *)
{
    // The press that came with it has been dealt with.
}

bool CanvasView::secondOfDoubleClick(const QMouseEvent *event) const
{
    if (!m_lastPress || m_lastPress->button != event->button())
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const QPointF moved = event->position() - m_lastPress->position;
    return event->timestamp() - m_lastPress->time < quint64(hints->mouseDoubleClickInterval())
            && qAbs(moved.x()) <= hints->mouseDoubleClickDistance()
            && qAbs(moved.y()) <= hints->mouseDoubleClickDistance();
}
