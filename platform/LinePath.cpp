#include "platform/LinePath.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the polyline of an arc may stray from it, in pixels, and how many steps it may
// take at most (a huge arc through a close camera).
constexpr double tolerance = 0.05;
constexpr int maxSteps = 4096;
// Below this share of its length, a bow is no bow: its radius would be out of reach of
// doubles.
constexpr double leastArc = 1e-9;

}

LinePath::LinePath(const QPointF &from, const QPointF &to, double arc)
    : m_from(from)
    , m_to(to)
{
    const QPointF delta = to - from;
    const double chord = std::hypot(delta.x(), delta.y());
    m_length = chord;
    if (std::abs(arc) < leastArc || chord == 0)
        return;
    // The sagitta h and the half chord c give the radius, (h² + c²) / 2h, and the angle
    // turned, 4 atan(h / c), at most a half turn.
    const double sagitta = std::abs(arc) * chord;
    const double half = chord / 2;
    m_radius = (sagitta * sagitta + half * half) / (2 * sagitta);
    const double side = arc > 0 ? 1 : -1;
    const QPointF normal(delta.y() / chord, -delta.x() / chord);
    const QPointF middle = (from + to) / 2;
    m_centre = middle + normal * (side * (sagitta - m_radius));
    m_start = std::atan2(from.y() - m_centre.y(), from.x() - m_centre.x());
    m_turn = side * 4 * std::atan(sagitta / half);
    m_length = m_radius * std::abs(m_turn);
    const double step = std::sqrt(8 * tolerance / m_radius);
    m_steps = int(std::clamp(std::ceil(std::abs(m_turn) / step), 1.0, double(maxSteps)));
}

QPointF LinePath::at(double t) const
{
    if (straight())
        return m_from + (m_to - m_from) * t;
    if (t <= 0)
        return m_from;
    if (t >= 1)
        return m_to;
    const double angle = m_start + m_turn * t;
    return m_centre + QPointF(std::cos(angle), std::sin(angle)) * m_radius;
}

double LinePath::heading(double t) const
{
    if (straight())
        return std::atan2(m_to.y() - m_from.y(), m_to.x() - m_from.x()) * 180 / M_PI;
    // Along the circle, a quarter turn from the radius, in the direction it turns.
    const double angle = m_start + m_turn * std::clamp(t, 0.0, 1.0) + (m_turn > 0 ? M_PI_2 : -M_PI_2);
    return std::remainder(angle * 180 / M_PI, 360.0);
}

QPolygonF LinePath::points(double t0, double t1) const
{
    QPolygonF points{at(t0)};
    for (int k = int(std::floor(t0 * m_steps)) + 1; k < m_steps && double(k) / m_steps < t1; ++k)
        points << at(double(k) / m_steps);
    points << at(t1);
    return points;
}

QRectF LinePath::bounds() const
{
    if (straight())
        return QRectF(m_from, m_to).normalized();
    return points(0, 1).boundingRect().adjusted(-tolerance, -tolerance, tolerance, tolerance);
}
