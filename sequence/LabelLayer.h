#pragma once

#include <QImage>
#include <QRect>

#include <vector>

class Canvas;
class FrameLabels;
class QPainter;

// The names of places over the route's drawing on a canvas as big as the picture,
// each over what lies under it, so that they can come off, exactly, for the lines drawn
// under them or for a name fading in.
class LabelLayer
{
public:
    LabelLayer(Canvas &canvas, const FrameLabels &labels);

    // Whether frame index of the plan shows the names otherwise than the canvas does.
    bool changesAt(qint64 index) const;
    // Takes every name off: what was under them comes back.
    void takeOff();
    // Puts on the names frame index shows, over what lies under them now; returns where
    // they differ from those taken off.
    QRect putOn(qint64 index);
    // Paints again the names on now that reach into area, over what painter has drawn:
    // for an overlay that draws its area anew from the background up.
    void paintOver(QPainter &painter, const QRect &area) const;

private:
    Canvas &m_canvas;
    const FrameLabels &m_labels;
    std::vector<QRect> m_areas;
    // As the canvas shows each name, 0 for none; and what it covers while it is on.
    std::vector<double> m_opacities;
    std::vector<QImage> m_under;
};
