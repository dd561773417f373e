#include "platform/Canvas.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

Canvas::Canvas(const QImage &picture, QObject *parent)
    : QObject(parent)
{
    setPicture(picture);
}

void Canvas::setPicture(const QImage &picture)
{
    // RGB32 keeps drawing fast and frames opaque, whatever the file held.
    m_picture = picture.convertToFormat(QImage::Format_RGB32);
    m_image = m_picture;
    emit resized(m_image.size());
    emit changed(m_image.rect());
}

const QImage &Canvas::picture() const
{
    return m_picture;
}

QSize Canvas::size() const
{
    return m_image.size();
}

void Canvas::clear()
{
    m_image = m_picture;
    emit changed(m_image.rect());
}

void Canvas::setPenWidth(int width)
{
    m_penWidth = std::max(1, width);
}

int Canvas::penWidth() const
{
    return m_penWidth;
}

void Canvas::setPenColor(const QColor &color)
{
    m_penColor = color;
}

QColor Canvas::penColor() const
{
    return m_penColor;
}

void Canvas::line(const QPointF &from, const QPointF &to)
{
    // Anti-aliased with round ends: the lines end up in videos, where jagged or
    // notched joints between segments show.
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_penColor, m_penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(from, to);

    const int margin = int(std::ceil(m_penWidth / 2.0)) + 2;
    const QRect touched = QRectF(from, to).normalized().toAlignedRect()
                                  .adjusted(-margin, -margin, margin, margin);
    emit changed(touched & m_image.rect());
}

const QImage &Canvas::image() const
{
    return m_image;
}
