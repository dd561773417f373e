#include "app/PlaceNames.h"

#include "app/RouteDocument.h"
#include "platform/Canvas.h"
#include "route/Route.h"
#include "widgets/CanvasView.h"

#include <QPainter>

#include <cmath>

PlaceNames::PlaceNames(CanvasView &view, const Canvas &canvas, const RouteDocument &document, const Route &route,
                       QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_canvas(canvas)
    , m_document(document)
    , m_route(route)
{
    m_view.addDecoration([this](QPainter &painter) { paint(painter); });
}

void PlaceNames::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    m_view.update();
}

void PlaceNames::paint(QPainter &painter)
{
    const QList<RouteLabel> &labels = m_document.labels();
    if (m_hidden || labels.isEmpty())
        return;
    // The picture as the view shows it: a frame as big as the picture, at the zoom.
    const QPointF origin = m_view.toView(QPointF(0, 0));
    const QPointF end = m_view.toView(QPointF(m_canvas.size().width(), m_canvas.size().height()));
    const QSize frame(int(std::lround(end.x() - origin.x())), int(std::lround(end.y() - origin.y())));
    const QList<RouteSegment> segments = m_route.segments();
    m_made.resize(labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const RouteLabel &label = labels.at(i);
        const std::optional<int> point = label.indexIn(m_document.points());
        if (!point)
            continue;
        Made &made = m_made[i];
        if (made.label != label || made.frameHeight != frame.height() || made.letters.size.isEmpty())
            made = {label, frame.height(), FrameLabels::letters(label, frame.height())};
        const QPointF at = m_view.toView(m_document.points().at(*point).position) - origin;
        const QRect area = FrameLabels::placed(made.letters.size, at,
                                               FrameLabels::awayFrom(label.side, segments, *point), frame);
        painter.save();
        painter.translate(origin + area.topLeft());
        FrameLabels::paint(painter, label, made.letters);
        painter.restore();
    }
}
