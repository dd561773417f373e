/*
 * Paints the route's place names over the canvas view, through a decoration registered at
 * construction. Each paint treats the picture, at the view's zoom, as a frame. It asks ways()
 * which way each name stands from its point; FrameLabels works this out over a FramePlan, cached
 * against a Journey snapshot of the document. Each label's letters are kept in m_made and rebuilt
 * only when the label or the frame height changes. A name whose point cannot be found in the
 * document is skipped.
 */
#include "app/PlaceNames.h"

#include "app/RouteDocument.h"
#include "platform/Canvas.h"
#include "route/Route.h"
#include "sequence/FramePlan.h"
#include "widgets/CanvasView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

PlaceNames::PlaceNames(CanvasView &view, const Canvas &canvas, const RouteDocument &document, const Route &route,
                       QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_canvas(canvas)
    , m_document(document)
    , m_route(route)
{
    // The view calls paint on every repaint. setHidden calls update() so that a change shows at
    // once.
    m_view.addDecoration([this](QPainter &painter) { paint(painter); });
}

void PlaceNames::setHidden(bool hidden)
{
    // Setting the same state again causes no repaint.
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
    // A 2000 × 1000 picture at a zoom of 0.5 spans 1000 × 500 view pixels, so names are placed and
    // sized for a 1000 × 500 frame.
    const QSize frame(int(std::lround(end.x() - origin.x())), int(std::lround(end.y() - origin.y())));
    // The directions are indexed by shown, which counts only names whose point was found, not by
    // i.
    const QList<QPointF> &away = ways();
    // One cache slot per label, so slot i pairs with label i; resize keeps the slots already
    // built.
    m_made.resize(labels.size());
    for (qsizetype i = 0, shown = 0; i < labels.size(); ++i) {
        const RouteLabel &label = labels.at(i);
        const std::optional<int> point = label.indexIn(m_document.points());
        if (!point)
            continue;
        Made &made = m_made[i];
        // A default slot has empty letters, so a new label is always built on its first paint.
        if (made.label != label || made.frameHeight != frame.height() || made.letters.size.isEmpty())
            made = {label, frame.height(), FrameLabels::letters(label, frame.height())};
        // The point is taken relative to the picture's corner, the frame's own coordinates. The
        // painter is moved back by origin before the letters are drawn.
        const QPointF at = m_view.toView(m_document.points().at(*point).position) - origin;
        const QRect area = FrameLabels::placed(made.letters.size, at, away.at(shown++), frame);
        painter.save();
        painter.translate(origin + area.topLeft());
        FrameLabels::paint(painter, label, made.letters);
        painter.restore();
    }
}

bool PlaceNames::Journey::operator==(const Journey &other) const
{
    return labels == other.labels && points == other.points && legs == other.legs && animation == other.animation
            && frames == other.frames && picture == other.picture;
}

const QList<QPointF> &PlaceNames::ways()
{
    // Everything the directions depend on. If it equals the last snapshot, the cached list is
    // returned unchanged.
    const Journey now{m_document.labels(), m_document.points(), m_document.legs(), m_document.animation(),
                      m_document.settings().frames, m_canvas.size()};
    if (m_journey && *m_journey == now)
        return m_ways;
    m_ways.clear();
    // The frames' own choice: their plan, and their names made for the picture.
    const FramePlan plan(m_route.origin(), m_route.segments(), now.animation, std::max(1, now.frames.value_or(1)),
                         m_route.times(), m_route.legs());
    const FrameLabels frames(now.labels, now.points, plan, now.animation.fps, now.picture);
    for (qsizetype i = 0; i < frames.count(); ++i)
        m_ways.append(frames.away(i));
    m_journey = now;
    return m_ways;
}
