#pragma once

#include <QWidget>

class Canvas;

// Shows a canvas at its own pixel size and reports mouse presses in twips.
class CanvasView : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasView(Canvas &canvas, QWidget *parent = nullptr);

    QSize sizeHint() const override;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPointF &twips);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Canvas &m_canvas;
};
