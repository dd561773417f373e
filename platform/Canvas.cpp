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
    m_drawn = QRegion();
    m_lines.clear();
    m_under = QImage();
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
    m_under = QImage();
    // Only where drawings went, and into the image's own memory: sharing the picture's
    // would make the next line copy all of it into fresh memory, slow on a big map.
    if (m_image.isDetached() && m_image.size() == m_picture.size()
        && m_image.bytesPerLine() == m_picture.bytesPerLine()) {
        for (const QRect &area : m_drawn)
            restore(area);
    } else {
        m_image = m_picture;
    }
    m_drawn = QRegion();
    m_lines.clear();
    emit changed(m_image.rect());
}

void Canvas::restore(const QRect &area)
{
    const QRect part = area & m_image.rect();
    const qsizetype stride = m_image.bytesPerLine();
    uchar *target = m_image.bits();
    const uchar *source = m_picture.constBits();
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const qsizetype at = y * stride + qsizetype(part.left()) * 4;
        std::memcpy(target + at, source + at, size_t(part.width()) * 4);
    }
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

void Canvas::setLineStyle(const LineStyle &style)
{
    m_lineStyle = style;
}

QRect Canvas::line(const QPointF &from, const QPointF &to)
{
    Line line{from, to, m_penWidth, m_penColor, QRect(), m_lineStyle};
    line.area = areaOf(line);
    if (line.style.outline > 0) {
        // Its outline goes under the lines already there: its area is drawn again, with
        // any overlay off first, as what it covered would be put back over the line.
        removeOverlay();
        m_drawn += line.area;
        m_lines.push_back(line);
        redrawIn(line.area);
        return line.area;
    }
    m_drawn += line.area;
    m_lines.push_back(line);
    QPainter painter(&m_image);
    drawLine(painter, line, LineStroke::Layer::Line);
    painter.end();
    emit changed(line.area);
    return line.area;
}

void Canvas::drawLine(QPainter &painter, const Line &line, LineStroke::Layer layer)
{
    LineStroke::draw(painter, LineStroke::snap(line.from, line.width), LineStroke::snap(line.to, line.width),
                     line.width, line.color, line.style, layer);
}

QRect Canvas::areaOf(const Line &line) const
{
    return LineStroke::area(LineStroke::snap(line.from, line.width), LineStroke::snap(line.to, line.width),
                            line.width, line.style)
            & m_image.rect();
}

const std::vector<Canvas::Line> &Canvas::lines() const
{
    return m_lines;
}

void Canvas::takeBackLastLine()
{
    if (m_lines.empty())
        return;
    removeOverlay();
    const QRect area = m_lines.back().area;
    m_lines.pop_back();
    redrawIn(area);
}

void Canvas::replaceLines(size_t first, const std::vector<Line> &lines)
{
    if (first + lines.size() > m_lines.size())
        return;
    removeOverlay();
    QRect area;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line &line = m_lines[first + i];
        area |= line.area;
        line = lines[i];
        line.area = areaOf(line);
        area |= line.area;
    }
    m_drawn += area;
    redrawIn(area);
}

void Canvas::redrawIn(const QRect &area)
{
    restore(area);
    // Anti-aliased coverage does not depend on the clip, and a line whose area misses
    // this one leaves its pixels alone: drawing again, in order and clipped, the lines
    // that reach into it gives the very pixels of drawing them all again.
    QPainter painter(&m_image);
    painter.setClipRect(area);
    drawLines(painter, area, {});
    painter.end();
    emit changed(area);
}

void Canvas::drawLines(QPainter &painter, const QRect &area, const std::function<void(QPainter &)> &under) const
{
    for (const Line &line : m_lines) {
        if (line.style.outline > 0 && line.area.intersects(area))
            drawLine(painter, line, LineStroke::Layer::Outline);
    }
    if (under)
        under(painter);
    for (const Line &line : m_lines) {
        if (line.area.intersects(area))
            drawLine(painter, line, LineStroke::Layer::Line);
    }
}

const QImage &Canvas::image() const
{
    return m_image;
}

QRect Canvas::putOverlay(const QRect &area, const std::function<void(QPainter &)> &paint,
                         const std::function<void(QPainter &)> &under)
{
    removeOverlay();
    const QRect covered = area & m_image.rect();
    if (covered.isEmpty())
        return QRect();
    m_under = m_image.copy(covered);
    m_underAt = covered.topLeft();
    return paintIn(covered, paint, under);
}

QRect Canvas::paint(const QRect &area, const std::function<void(QPainter &)> &paint)
{
    removeOverlay();
    const QRect covered = area & m_image.rect();
    return covered.isEmpty() ? QRect() : paintIn(covered, paint, {});
}

QRect Canvas::paintIn(const QRect &covered, const std::function<void(QPainter &)> &paint,
                      const std::function<void(QPainter &)> &under)
{
    m_drawn += covered;
    // Clipped, so that putting back what was under it leaves nothing behind.
    if (under)
        restore(covered);
    QPainter painter(&m_image);
    painter.setClipRect(covered);
    if (under)
        drawLines(painter, covered, under);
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
