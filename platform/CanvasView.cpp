/*
 * Paints the canvas into the widget and turns mouse presses into twips for mouseDown, dropping the
 * second press of a double-click. The view keeps its fixed size in step with the canvas through
 * the resized signal and repaints only the areas the canvas reports as changed.
 */
#include "platform/CanvasView.h"

#include "platform/Canvas.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QPainter>

CanvasView::CanvasView(Canvas &canvas, QWidget *parent)
    : QWidget(parent)
    , m_canvas(canvas)
{
    setCursor(Qt::CrossCursor);
    // Each paint event redraws its whole rectangle from the canvas, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(canvas.size());
    // qOverload picks update(QRect), so only the changed area is repainted.
    connect(&canvas, &Canvas::changed, this, qOverload<const QRect &>(&QWidget::update));
    connect(&canvas, &Canvas::resized, this, [this](const QSize &size) { setFixedSize(size); });
}

QSize CanvasView::sizeHint() const
{
    return m_canvas.size();
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_canvas.shown(), event->rect());
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    // Two points on one spot would make a pause nobody asked for.
    if (secondOfDoubleClick(event)) {
        m_lastPress.reset();
        return;
    }
    m_lastPress = Press{event->button(), event->timestamp(), event->position()};
    const QPointF pixels = event->position();
    emit mouseDown(event->button(), event->modifiers(),
                   QPointF(Twips::fromPixels(pixels.x()), Twips::fromPixels(pixels.y())));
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
    // Distance is checked per axis, a square rather than a circle, and the time limit is strict.
    return event->timestamp() - m_lastPress->time < quint64(hints->mouseDoubleClickInterval())
            && qAbs(moved.x()) <= hints->mouseDoubleClickDistance()
            && qAbs(moved.y()) <= hints->mouseDoubleClickDistance();
}
