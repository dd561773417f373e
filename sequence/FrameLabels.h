#pragma once

#include "route/RouteLabel.h"
#include "route/RouteSegment.h"

#include <QImage>
#include <QPainterPath>
#include <QList>
#include <QPointF>
#include <QRect>

#include <vector>

class CameraPath;
class FramePlan;
class QPainter;

// The names of places as the frames of one run show them: each one's picture (its
// letters and their halo), made once for the frames' height and drawn as it is in
// every frame; when it shows, fading in from the frame where the head reaches its
// point; and where it stands beside that point, inside the frame.
class FrameLabels
{
public:
    // The time a name takes to fade in.
    static constexpr double fadeSeconds = 0.3;

    // points: the route's, which the plan animates; a name whose point they lack is left
    // out. frame: the frames' size in pixels, whose height the letters' size is a share of.
    // camera: the path the frames are shot through; none for frames of the picture's
    // size. A name on "auto" takes its place as the frame shows its point when it appears
    // (LabelSide), among the whole journey's lines.
    FrameLabels(const QList<RouteLabel> &labels, const QList<RoutePoint> &points, const FramePlan &plan, double fps,
                const QSize &frame, const CameraPath *camera = nullptr);

    qsizetype count() const { return qsizetype(m_labels.size()); }
    // How much of label shows in frame index of the plan: 0 before the head reaches its
    // point, then rising to 1 over the fade; whole from the first frame for a name of
    // the journey's first point, and from the last frame of its leg's growth, so that
    // nothing changes during a pause.
    double opacity(qsizetype label, qint64 index) const;
    // The frames a fade takes at fps, halves up; 1 for a name shown whole at once.
    static qint64 fadeFrames(double fps);

    // The point label names, in the picture's pixels.
    QPointF point(qsizetype label) const { return m_labels[size_t(label)].point; }
    // Which way from its point label stands (see placed()).
    QPointF away(qsizetype label) const { return m_labels[size_t(label)].away; }
    // Where label stands in a frame of size frame whose point lies at `at` (in the frame's
    // pixels).
    QRect area(qsizetype label, const QPointF &at, const QSize &frame) const;
    // Where label is drawn in such a frame: its area cut to the frame, and none while
    // its point lies outside the frame, where the name would stand by nothing shown.
    QRect drawnArea(qsizetype label, const QPointF &at, const QSize &frame) const;
    // Draws label's picture at area's corner; nothing for an empty area.
    void draw(QPainter &painter, qsizetype label, const QRect &area, double opacity) const;

    // The outline of a name's letters in DejaVu Sans, size x the frame's height tall,
    // placed so that its halo, two pixels wide at least, starts at (0, 0); and the size
    // that takes.
    struct Letters
    {
        QPainterPath path;
        double halo = 0;
        QSize size;
    };
    static Letters letters(const RouteLabel &label, int frameHeight);
    // Paints the letters in their halo, their top-left corner at the painter's origin.
    static void paint(QPainter &painter, const RouteLabel &label, const Letters &letters);
    // The letters painted once, no wider or taller than the frame: the start of a
    // longer name is kept.
    static QImage picture(const RouteLabel &label, const QSize &frame);
    // Which way from point `point` the name stands, a unit vector (y down): its side,
    // or for "auto" the way it prefers among equally clear places, away from the line
    // there, opposite the bisector of the segments that meet there.
    static QPointF awayFrom(RouteLabel::Side side, const QList<RouteSegment> &segments, int point);
    // Where a picture of that size stands beside a point at `at` in a frame of size
    // frame: on each axis, centred on the point where away has no part of it, else on
    // its side, a quarter of the picture's height from the point; moved inside the
    // frame as far as it fits.
    static QRect placed(const QSize &picture, const QPointF &at, const QPointF &away, const QSize &frame);

private:
    struct Label
    {
        QImage picture;
        QPointF point;
        QPointF away;
        qint64 arrival = 0;
        qint64 whole = 0;
    };

    std::vector<Label> m_labels;
    qint64 m_fade = 1;
};
