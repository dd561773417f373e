#include "platform/CanvasView.h"

#include "platform/Canvas.h"
#include "platform/Twips.h"

#include <QMouseEvent>
#include <QPainter>

CanvasView::CanvasView(Canvas &canvas, QWidget *parent)
    : QWidget(parent)
    , m_canvas(canvas)
{
    setCursor(Qt::CrossCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(canvas.size());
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
    painter.drawImage(event->rect(), m_canvas.image(), event->rect());
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    const QPointF pixels = event->position();
    emit mouseDown(event->button(), event->modifiers(),
                   QPointF(Twips::fromPixels(pixels.x()), Twips::fromPixels(pixels.y())));
}
