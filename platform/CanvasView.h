#pragma once

#include <QWidget>

#include <optional>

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
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The second press of a double-click: same button, within the desktop's
    // double-click time and distance of the press before.
    bool secondOfDoubleClick(const QMouseEvent *event) const;

    Canvas &m_canvas;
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
