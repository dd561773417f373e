#include "app/RouteEditor.h"

#include "app/PlaceNameDialog.h"
#include "app/RouteDocument.h"
#include "widgets/CanvasView.h"
#include "route/Route.h"
#include "route/RouteEdit.h"

#include <QApplication>
#include <QHash>
#include <QLineF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double handleRadius = 6;
// A click this close to a handle shown is meant for it, not for the segment.
constexpr double clearOfEnds = 8;
constexpr double minimumReach = 4;
// Handles shown stand this far apart at least: they never overlap, and a handle's width
// of segment between them stays free for clicks that insert.
constexpr double handleSpacing = 4 * handleRadius;

double distanceToSegment(const QPointF &point, const QPointF &from, const QPointF &to)
{
    const QPointF along = to - from;
    const double squared = QPointF::dotProduct(along, along);
    const double t = squared > 0 ? std::clamp(QPointF::dotProduct(point - from, along) / squared, 0.0, 1.0) : 0.0;
    return QLineF(point, from + t * along).length();
}

}

RouteEditor::RouteEditor(CanvasView &view, RouteDocument &document, Route &route, Services &services,
                         std::function<void()> redraw, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_document(document)
    , m_route(route)
    , m_services(services)
    , m_redraw(std::move(redraw))
{
    m_view.installEventFilter(this);
    m_view.addDecoration([this](QPainter &painter) { paintHandles(painter); });
}

int RouteEditor::clickedLeg() const
{
    const int last = int(m_document.legs().size()) - 1;
    return m_clickedLeg && *m_clickedLeg >= 0 && *m_clickedLeg <= last ? *m_clickedLeg : last;
}

void RouteEditor::addPoint(const RoutePoint &point)
{
    RoutePoint added = point;
    added.leg = clickedLeg();
    QList<RoutePoint> &points = m_document.points();
    const auto end = std::find_if(points.cbegin(), points.cend(),
                                  [&added](const RoutePoint &other) { return other.leg > added.leg; });
    // A burst of clicks is kept in the recovery file once, by whoever took it.
    if (end == points.cend()) {
        m_route.addPoint(added);
        m_document.record(RouteEdit::added(points));
        return;
    }
    // Within the journey, the later legs' lines are drawn anew over it.
    const int index = int(end - points.cbegin());
    points.insert(index, added);
    m_document.record(RouteEdit::inserted(points, index));
    m_redraw();
}

void RouteEditor::takeLast(const std::function<bool(int)> &hook)
{
    QList<RoutePoint> &points = m_document.points();
    if (points.isEmpty())
        return;
    const RoutePoint last = points.last();
    m_route.eraseLast(hook);
    m_document.record(RouteEdit::takenLast(points, last));
    m_document.keepEdits();
}

void RouteEditor::clear()
{
    QList<RoutePoint> &points = m_document.points();
    const QList<RoutePoint> all = points;
    // The canvas is cleared even without a point: it may show a stopped run's frame.
    m_route.eraseAll();
    if (all.isEmpty())
        return;
    m_document.recordCleared(RouteEdit::cleared(points, all));
    m_document.keepEdits();
}

void RouteEditor::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    m_press.reset();
    m_view.update();
    emit editingChanged(editing);
}

bool RouteEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_view || !m_editing)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        move(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        release(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (const std::optional<int> handle =
                        handleUnder(static_cast<QMouseEvent *>(event)->position(), shownHandles()))
                askName(*handle);
        }
        return true;
    default:
        return false;
    }
}

QPointF RouteEditor::handleAt(int index) const
{
    return m_view.toView(m_document.points().at(index).pixel() + QPointF(0.5, 0.5));
}

QList<bool> RouteEditor::shownHandles() const
{
    const QList<RoutePoint> &points = m_document.points();
    const int count = int(points.size());
    QList<bool> shown(count, false);
    // Handles shown so far, by square cells as wide as the spacing: only neighbouring
    // cells can hold one too close.
    const double cell = handleSpacing;
    QHash<QPoint, QList<QPointF>> cells;
    const auto place = [&](int index, bool always) {
        const QPointF at = handleAt(index);
        const QPoint home(int(std::floor(at.x() / cell)), int(std::floor(at.y() / cell)));
        for (int dx = -1; dx <= 1 && !always; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (const QPointF &other : cells.value(home + QPoint(dx, dy))) {
                    if (QLineF(at, other).length() < cell)
                        return;
                }
            }
        }
        cells[home].append(at);
        shown[index] = true;
    };
    // The point held, then every leg's first and last, whatever the zoom: they tell where
    // each leg starts and ends. The others as room allows.
    if (m_press && m_press->index < count)
        place(m_press->index, true);
    for (int i = 0; i < count; ++i) {
        if (i == 0 || i == count - 1 || points[i].leg != points[i - 1].leg || points[i].leg != points[i + 1].leg)
            place(i, true);
    }
    for (int i = 0; i < count; ++i) {
        if (!shown[i])
            place(i, false);
    }
    return shown;
}

std::optional<int> RouteEditor::handleUnder(const QPointF &viewPoint, const QList<bool> &shown) const
{
    std::optional<int> nearest;
    double best = handleRadius;
    for (int i = int(m_document.points().size()) - 1; i >= 0; --i) {
        const double distance = QLineF(viewPoint, handleAt(i)).length();
        if (shown[i] && distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

std::optional<int> RouteEditor::segmentUnder(const QPointF &viewPoint, const QList<bool> &shown) const
{
    std::optional<int> nearest;
    double best = std::numeric_limits<double>::max();
    // Later segments are drawn over earlier ones: on a tie, the one on top.
    for (int i = int(m_document.points().size()) - 1; i >= 1; --i) {
        // No line to insert into across a gap.
        if (!m_document.points().at(i).joins(m_document.points().at(i - 1)))
            continue;
        const int width = m_document.points().at(i).width;
        const QPointF from = handleAt(i - 1);
        const QPointF to = handleAt(i);
        const double reach = std::max(width * m_view.zoom() / 2, minimumReach);
        const double distance = distanceToSegment(viewPoint, from, to);
        const auto clear = [&](int index, const QPointF &end) {
            return !shown[index] || QLineF(viewPoint, end).length() > clearOfEnds;
        };
        if (distance <= reach && distance < best && clear(i - 1, from) && clear(i, to)) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

RoutePoint RouteEditor::pointAt(int index, const QPointF &viewPoint) const
{
    const QPoint pixel = m_view.pixelAt(viewPoint);
    RoutePoint point = m_document.points().at(index);
    point.position = QPointF(pixel);
    return point;
}

void RouteEditor::press(const QMouseEvent *event)
{
    const QPointF at = event->position();
    const QList<bool> shown = shownHandles();
    const std::optional<int> handle = handleUnder(at, shown);
    if (event->button() == Qt::RightButton) {
        if (handle)
            offerMenu(*handle, at);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (handle) {
        m_press = Press{*handle, at, m_document.points().at(*handle), false};
        return;
    }
    if (const std::optional<int> segment = segmentUnder(at, shown))
        insertAt(*segment, at);
}

void RouteEditor::move(const QMouseEvent *event)
{
    if (!m_press)
        return;
    if (!m_press->dragging
        && (event->position() - m_press->at).manhattanLength() < QApplication::startDragDistance())
        return;
    m_press->dragging = true;
    const RoutePoint point = pointAt(m_press->index, event->position());
    if (point != m_document.points().at(m_press->index)) {
        m_route.setPoint(m_press->index, point);
        m_view.update();
    }
}

void RouteEditor::release(const QMouseEvent *event)
{
    if (!m_press || event->button() != Qt::LeftButton)
        return;
    const Press press = *m_press;
    m_press.reset();
    if (!press.dragging || m_document.points().at(press.index) == press.point)
        return;
    m_document.record(RouteEdit::moved(m_document.points(), press.index, press.point));
    m_document.keepEdits();
}

void RouteEditor::insertAt(int index, const QPointF &viewPoint)
{
    // The two halves keep the segment's width and colour, which its end point holds.
    RoutePoint point = pointAt(index, viewPoint);
    // Its time, if the route has times, comes from its place between its neighbours.
    point.time.reset();
    m_document.points().insert(index, point);
    m_document.record(RouteEdit::inserted(m_document.points(), index));
    m_redraw();
    m_document.keepEdits();
}

void RouteEditor::remove(int index)
{
    // The joined segment takes the later point's width and colour, which it holds.
    const RoutePoint removed = m_document.points().at(index);
    m_document.points().removeAt(index);
    m_document.record(RouteEdit::deleted(m_document.points(), index, removed));
    m_redraw();
    m_document.keepEdits();
}

void RouteEditor::offerMenu(int index, const QPointF &viewPoint)
{
    // An entry's redraw lets events through: a right click then opens no menu, whose
    // entries would go while one of them acts.
    if (m_acting)
        return;
    if (!m_menu) {
        m_menu = new QMenu(&m_view);
        m_menu->setObjectName(QStringLiteral("MenuPoint"));
    }
    m_menu->clear();
    const QList<RoutePoint> &points = m_document.points();
    const RoutePoint point = points.at(index);
    // Each entry acts on the point the menu was opened on, if it is still there.
    const auto entry = [this, index, point](const QString &text, std::function<void()> act) {
        connect(m_menu->addAction(text), &QAction::triggered, this, [this, index, point, act] {
            if (index >= m_document.points().size() || m_document.points().at(index) != point)
                return;
            m_acting = true;
            act();
            m_acting = false;
        });
    };
    entry(QStringLiteral("Supprimer le point"), [this, index] { remove(index); });
    // A leg's first point starts its leg's only piece already.
    if (index > 0 && points.at(index - 1).leg == point.leg) {
        if (point.pieceStart)
            entry(QStringLiteral("Rejoindre le morceau précédent"),
                  [this, index] { m_document.setPieceStart(index, false); });
        else
            entry(QStringLiteral("Commencer un nouveau morceau ici"),
                  [this, index] { m_document.setPieceStart(index, true); });
    }
    entry(QStringLiteral("Nommer le lieu…"), [this, index] { askName(index); });
    if (m_document.labelOf(index))
        entry(QStringLiteral("Effacer le nom"), [this, index] {
            m_document.setLabel(index, std::nullopt);
            m_view.update();
        });
    m_menu->popup(m_view.mapToGlobal(viewPoint.toPoint()));
}

void RouteEditor::askName(int index)
{
    auto *dialog = new PlaceNameDialog(m_document.labelOf(index).value_or(RouteLabel()), m_services, &m_view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const RoutePoint point = m_document.points().at(index);
    connect(dialog, &QDialog::accepted, this, [this, dialog, index, point] {
        if (index >= m_document.points().size() || m_document.points().at(index) != point)
            return;
        m_document.setLabel(index, dialog->label());
        m_view.update();
    });
    dialog->open();
}

void RouteEditor::paintHandles(QPainter &painter) const
{
    if (!m_editing)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A white ring edged in black shows on a dark map as on a light one.
    const QPen edge(Qt::black, 3.5);
    const QPen ring(Qt::white, 1.5);
    const QList<bool> shown = shownHandles();
    for (int i = 0; i < m_document.points().size(); ++i) {
        if (!shown[i])
            continue;
        const QPointF at = handleAt(i);
        painter.setPen(edge);
        painter.drawEllipse(at, handleRadius, handleRadius);
        painter.setPen(ring);
        painter.drawEllipse(at, handleRadius, handleRadius);
    }
}
