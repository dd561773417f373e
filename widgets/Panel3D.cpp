/*
 * Draws a raised one-pixel frame filled with a back colour, a focus ring when it has the focus,
 * and a centred caption. A left release inside it, or Space, Return or Enter, becomes clicked().
 * The back colour is kept in the palette's Window role, so backColor reads back what setBackColor
 * stored.
 */
#include "widgets/Panel3D.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

Panel3D::Panel3D(const QString &caption, QWidget *parent)
    : QFrame(parent)
    , m_caption(caption)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // Auto-fill paints the palette's Window colour behind the frame; without it, setBackColor
    // would change nothing visible.
    setAutoFillBackground(true);
    setBackColor(QColor(192, 192, 192));
}

QString Panel3D::caption() const
{
    return m_caption;
}

void Panel3D::setBackColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
}

QColor Panel3D::backColor() const
{
    return palette().color(QPalette::Window);
}

void Panel3D::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    if (hasFocus()) {
        // A dotted edge inside, in black and white, shows on any colour.
        painter.setPen(QPen(Qt::white, 1));
        // The ring is inset by one pixel, and by one more on the right and bottom, because a
        // one-pixel pen draws a rectangle one pixel wider and taller than its size.
        painter.drawRect(contentsRect().adjusted(1, 1, -2, -2));
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(contentsRect().adjusted(1, 1, -2, -2));
    }
    if (m_caption.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, m_caption);
}

void Panel3D::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit clicked();
    else
        QFrame::keyPressEvent(event);
}

void Panel3D::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the panel after a press inside it sends no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}
