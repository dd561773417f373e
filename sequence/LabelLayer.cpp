/*
 * Keeps the place names as a layer that can be taken back off the canvas. Each name's rectangle is
 * fixed at construction. putOn saves the pixels under each visible name before painting it, and
 * takeOff restores them in reverse order. m_opacities records what the canvas shows, so changesAt
 * can tell whether a frame needs the names redone.
 */
#include "sequence/LabelLayer.h"

#include "platform/Canvas.h"
#include "sequence/FrameLabels.h"

#include <QPainter>

LabelLayer::LabelLayer(Canvas &canvas, const FrameLabels &labels)
    : m_canvas(canvas)
    , m_labels(labels)
    , m_opacities(size_t(labels.count()), 0)
    , m_under(size_t(labels.count()))
{
    // Areas are computed once, from each name's point and the canvas size.
    for (qsizetype i = 0; i < labels.count(); ++i)
        m_areas.push_back(labels.drawnArea(i, labels.point(i), canvas.size()));
}

bool LabelLayer::changesAt(qint64 index) const
{
    for (qsizetype i = 0; i < m_labels.count(); ++i) {
        if (m_labels.opacity(i, index) != m_opacities[size_t(i)])
            return true;
    }
    return false;
}

void LabelLayer::takeOff()
{
    // The last put on comes off first: names may overlap.
    for (size_t i = m_under.size(); i-- > 0;) {
        // A null image marks a name that is not on.
        if (m_under[i].isNull())
            continue;
        m_canvas.paint(m_areas[i], [&](QPainter &painter) {
            // Source mode copies the saved pixels exactly, alpha included, instead of blending
            // them over the name.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(m_areas[i].topLeft(), m_under[i]);
        });
        m_under[i] = QImage();
    }
}

QRect LabelLayer::putOn(qint64 index)
{
    QRect changed;
    for (size_t i = 0; i < m_under.size(); ++i) {
        const double opacity = m_labels.opacity(qsizetype(i), index);
        if (opacity != m_opacities[i])
            changed |= m_areas[i];
        m_opacities[i] = opacity;
        // A name at opacity 0 or with an empty area stays off and saves nothing, though its
        // opacity change still counts in changed.
        if (opacity <= 0 || m_areas[i].isEmpty())
            continue;
        m_under[i] = m_canvas.image().copy(m_areas[i]);
        m_canvas.paint(m_areas[i], [&](QPainter &painter) { m_labels.draw(painter, qsizetype(i), m_areas[i], opacity); });
    }
    return changed;
}

void LabelLayer::paintOver(QPainter &painter, const QRect &area) const
{
    for (size_t i = 0; i < m_under.size(); ++i) {
        if (!m_under[i].isNull() && m_areas[i].intersects(area))
            m_labels.draw(painter, qsizetype(i), m_areas[i], m_opacities[i]);
    }
}
