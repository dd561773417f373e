#include "platform/Canvas.h"

#include "platform/LineStroke.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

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
    m_under = QImage();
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
    m_under = QImage();
    // Into the image's own memory when it has some: sharing the picture's would make
    // the next line copy all of it into fresh memory, which is slow to touch.
    if (m_image.isDetached() && m_image.size() == m_picture.size()
        && m_image.bytesPerLine() == m_picture.bytesPerLine())
        std::memcpy(m_image.bits(), m_picture.constBits(), size_t(m_picture.sizeInBytes()));
    else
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

QRect Canvas::putOverlay(const QRect &area, const std::function<void(QPainter &)> &paint)
{
    removeOverlay();
    const QRect covered = area & m_image.rect();
    if (covered.isEmpty())
        return QRect();
    m_under = m_image.copy(covered);
    m_underAt = covered.topLeft();
    // Clipped, so that putting back what was under it leaves nothing behind.
    QPainter painter(&m_image);
    painter.setClipRect(covered);
    paint(painter);
    painter.end();
    emit changed(covered);
    return covered;
}

QRect Canvas::removeOverlay()
{
    if (m_under.isNull())
        return QRect();
    const QRect covered(m_underAt, m_under.size());
    QPainter painter(&m_image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(m_underAt, m_under);
    painter.end();
    m_under = QImage();
    emit changed(covered);
    return covered;
}
