#pragma once

#include "platform/LineStroke.h"
#include "sequence/CameraPath.h"
#include "sequence/FramePlan.h"
#include "sequence/VehicleMarkers.h"

#include <QImage>
#include <QRect>

#include <memory>
#include <optional>
#include <vector>

class FrameLabels;
class PictureResampler;
class QPainter;

// Makes the frames of a plan as a camera sees them, at the frame size the camera
// options give: the picture resampled for the frame's shot, and the route drawn over it
// in the frame's own pixels, so that its edges stay sharp at any zoom, and the names of
// places over it, at their own size whatever the zoom, inside the frame. A camera that
// stands still between two frames costs only what changed; one that moves, the whole
// frame.
class ShotRenderer
{
public:
    // A null picture gives frames of the route alone on full transparency. labels: the
    // names of places, made for frames of the options' size; none when null.
    ShotRenderer(const QImage &picture, const FramePlan &plan, const CameraPath &path,
                 const CameraOptions &options, const FrameLabels *labels = nullptr);
    ~ShotRenderer();

    // Makes frame index of the plan and returns where it differs from the frame made
    // before (all of it for the first); an empty area means the same picture again.
    QRect render(qint64 index);
    const QImage &frame() const { return m_frame; }

private:
    // A segment as the frame shows it.
    struct Stroke
    {
        QPointF start;
        QPointF end;
        double width = 1;
        LineStyle style;
        // How far along it has grown, and the area it touches within the frame.
        double reached = 1;
        QRect area;
    };

    // The background of the shot, and segments 1 to count on it.
    void paintScene(QImage &target, const Shot &shot, int count);
    // Segments from..to - 1 (0-based) through the shot; returns the area touched.
    QRect paintSegments(QImage &target, int from, int to) const;
    // Where each name stands in the shot.
    void placeLabels();
    // Whether frame index shows a name otherwise than the frame made before.
    bool labelsChangeAt(qint64 index) const;
    // The names of frame index over target; returns the area of those whose opacity
    // changed since the frame made before.
    QRect paintLabels(QImage &target, qint64 index);
    // One layer of segments from..to - 1 where they reach into area.
    void paintLayer(QPainter &painter, int from, int to, const QRect &area, LineStroke::Layer layer) const;
    // The growing piece and the vehicle; returns their area.
    QRect paintHead(QImage &target, const PlannedFrame &frame, const VehicleMarker *vehicle) const;
    // The segment grown to reached through the shot; none when it shows nowhere.
    std::optional<Stroke> stroke(const RouteSegment &segment, double reached = 1) const;

    const FramePlan &m_plan;
    const CameraPath &m_path;
    QRgb m_background;
    std::unique_ptr<PictureResampler> m_picture;
    VehicleMarkers m_vehicles;
    const FrameLabels *m_labels;
    // Where each name stands in the frame made last, and how much of it showed.
    std::vector<QRect> m_labelAreas;
    std::vector<double> m_labelOpacities;

    QImage m_frame;
    // The shot's background alone, kept while outlines have to go under lines already
    // drawn.
    bool m_outlined = false;
    QImage m_ground;
    // For a camera standing still: the frame without its head, kept to take the head off.
    QImage m_scene;
    bool m_sceneValid = false;
    int m_sceneSegments = 0;
    // The shot of the frame being made, and its transform from the picture.
    Shot m_shot;
    QTransform m_transform;
    bool m_first = true;
    PlannedFrame m_lastFrame;
    QRect m_lastHead;
};
