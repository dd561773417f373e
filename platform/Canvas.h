#pragma once

#include <QColor>
#include <QImage>
#include <QObject>

// The drawing surface of the main window, without any widget: a background picture
// and an off-screen image holding background plus drawings, which survives repaints
// and is what frames are made of. Positions are in pixels.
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

    // Removes the drawings and keeps the background.
    void clear();

    void setPenWidth(int width);
    int penWidth() const;
    void setPenColor(const QColor &color);
    QColor penColor() const;

    // Draws with the pen, each end snapped to the pixel grid; returns the area touched.
    QRect line(const QPointF &from, const QPointF &to);

    // Background plus drawings, at the canvas's size.
    const QImage &image() const;

    // A frame of an animation (drawings plus what only the frame holds, such as the
    // marker) shown in place of the drawings until endFrames(); area is what changed.
    void showFrame(const QImage &frame, const QRect &area);
    void endFrames();
    // What the view shows: the frame on show, or else the drawings.
    const QImage &shown() const;

signals:
    void changed(const QRect &area);
    void resized(const QSize &size);

private:
    QImage m_picture;
    QImage m_image;
    QImage m_frame;
    int m_penWidth = 1;
    QColor m_penColor = Qt::black;
};
