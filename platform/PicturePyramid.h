#pragma once

#include <QImage>
#include <QObject>
#include <QRegion>

#include <vector>

class Canvas;

// Reduced copies of the canvas image, each half the size of the one before (rounded
// up), every pixel the mean of the two by two pixels it stands for: what shows a big
// map small, or resamples it at any scale, without reading all of its pixels. Level 0
// is the canvas image itself.
//
// A copy is made when first asked for, and brought up to date only where the canvas
// changed since, when it is asked for again: a run drawing many small changes a frame
// pays for none of them until the copies are looked at.
class PicturePyramid : public QObject
{
    Q_OBJECT

public:
    explicit PicturePyramid(const Canvas &canvas, QObject *parent = nullptr);

    // Down to a copy of one pixel.
    int levelCount() const;
    // The level to resample from for the picture shown at scale: the smallest that
    // still has a pixel for every pixel shown (0 from scale 1 up).
    int levelFor(double scale) const;
    // Level i, 1/2^i of the canvas's size, up to date.
    const QImage &level(int i);

private:
    void reset(const QSize &size);
    void changed(const QRect &area);
    // Makes level i again from level i - 1 where that one changed.
    void reduce(int i);

    const Canvas &m_canvas;
    struct Reduced
    {
        QSize size;
        // Made on first use.
        QImage image;
        // What changed in the level above since this one was made from it, in that
        // level's pixels.
        QRegion stale;
    };
    // Level i is m_reduced[i - 1].
    std::vector<Reduced> m_reduced;
};
