#pragma once

#include "platform/LineStroke.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QRegion>

#include <functional>
#include <vector>

// The drawing surface of the main window, without any widget: a background picture
// and an off-screen image holding background plus drawings, which survives repaints
// and is what frames are made of. Positions are in pixels.
class QPainter;

class Canvas : public QObject
{
    Q_OBJECT

public:
    explicit Canvas(const QImage &picture, QObject *parent = nullptr);

    // The canvas takes the picture's size; drawings made so far are dropped.
    void setPicture(const QImage &picture);
    const QImage &picture() const;
    // Nothing behind the drawings: a fully transparent surface of that size, where the
    // edges of lines keep their partial alpha. For frames of the route alone.
    void setTransparent(const QSize &size);
    QSize size() const;

    // Removes the drawings (and any overlay) and keeps the background.
    void clear();

    void setPenWidth(int width);
    int penWidth() const;
    void setPenColor(const QColor &color);
    QColor penColor() const;
    // The look of the lines drawn from now on; a line with an outline has it drawn under
    // every line on the canvas.
    void setLineStyle(const LineStyle &style);

    // Draws with the pen, each end snapped to the pixel grid; returns the area touched.
    // A line with an outline takes any overlay off first.
    QRect line(const QPointF &from, const QPointF &to);

    // A line as it was asked for, before snapping, and the area it touched.
    struct Line
    {
        QPointF from;
        QPointF to;
        int width;
        QColor color;
        QRect area;
        LineStyle style = LineStyle();
    };
    // The lines drawn since the picture was set or the canvas cleared, in order.
    const std::vector<Line> &lines() const;
    // Leaves the pixels as if the last line had never been drawn, at the cost of that
    // line's area rather than of drawing all the others again: a long route on a big
    // map takes a long time to draw. Any overlay comes off first.
    void takeBackLastLine();
    // Gives the lines from first on new ends (their areas are worked out here), with
    // the pixels of drawing every line again, at the cost of the areas of the lines
    // replaced, old and new. Any overlay comes off first.
    void replaceLines(size_t first, const std::vector<Line> &lines);

    // Background plus drawings, and the overlay while one is on, at the canvas's size.
    const QImage &image() const;

    // What only one frame of an animation holds (a growing piece of line, the marker):
    // paint draws it over the drawings, clipped to area, and removeOverlay() puts back
    // what was under it. Drawing on the image itself, rather than on a copy, keeps a
    // big picture from being copied whole at every frame. Returns the area painted.
    // With under, what goes under the lines, as an outline does: the area is drawn again
    // from the background, the outlines, under, the lines, then paint.
    QRect putOverlay(const QRect &area, const std::function<void(QPainter &)> &paint,
                     const std::function<void(QPainter &)> &under = {});
    // Returns the area the overlay covered, empty when none was on.
    QRect removeOverlay();
    // Paints over the drawings for good, clipped to area, what is no line (the names of
    // places); lines drawn again by takeBackLastLine() or replaceLines() leave it out.
    // Any overlay comes off first. Returns the area painted.
    QRect paint(const QRect &area, const std::function<void(QPainter &)> &paint);

signals:
    void changed(const QRect &area);
    void resized(const QSize &size);

private:
    // Paints within covered, a part of the image, and tells of it.
    QRect paintIn(const QRect &covered, const std::function<void(QPainter &)> &paint,
                  const std::function<void(QPainter &)> &under);
    // Puts the background back in area, in the image's own memory.
    void restore(const QRect &area);
    // Puts the background back in area and draws there again the lines reaching into it.
    void redrawIn(const QRect &area);
    // Draws the lines reaching into area, their outlines first, and under between the two.
    void drawLines(QPainter &painter, const QRect &area, const std::function<void(QPainter &)> &under) const;
    // Where a line, snapped, is drawn, and the area it touches.
    static void drawLine(QPainter &painter, const Line &line, LineStroke::Layer layer);
    QRect areaOf(const Line &line) const;

    QImage m_picture;
    QImage m_image;
    // Where the image may differ from the picture: all a clear has to put back.
    QRegion m_drawn;
    std::vector<Line> m_lines;
    // What the overlay covers, and where.
    QImage m_under;
    QPoint m_underAt;
    int m_penWidth = 1;
    QColor m_penColor = Qt::black;
    LineStyle m_lineStyle;
};
