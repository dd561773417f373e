#include "platform/Canvas.h"

#include "platform/LineStroke.h"

#include <algorithm>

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

void Canvas::setTransparent(const QSize &size)
{
    m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_picture.fill(Qt::transparent);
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

QRect Canvas::line(const QPointF &from, const QPointF &to)
{
    const QRect touched = LineStroke::draw(m_image, LineStroke::snap(from, m_penWidth),
                                           LineStroke::snap(to, m_penWidth), m_penWidth,
                                           m_penColor);
    emit changed(touched);
    return touched;
}

const QImage &Canvas::image() const
{
    return m_image;
}

void Canvas::showFrame(const QImage &frame, const QRect &area)
{
    m_frame = frame;
    emit changed(area);
}

void Canvas::endFrames()
{
    if (m_frame.isNull())
        return;
    m_frame = QImage();
    emit changed(m_image.rect());
}

const QImage &Canvas::shown() const
{
    return m_frame.isNull() ? m_image : m_frame;
}
