/*
 * Lists the route document's legs in a four-column table (number, point count, length, pause) and
 * passes the user's edits of legs to RouteDocument, while RouteEditor holds which leg is chosen.
 * Each handler sets the editor's chosen leg first and then changes the document. The document's
 * statusChanged and replaced signals call showLegs, which rebuilds the table, the pause field and
 * the look group from the document. m_showing is set during that rebuild so that the signals it
 * causes are not taken as the user's. lengths is static and measures legs in kilometres when the
 * georef fits a GeoTransform, in picture pixels otherwise.
 */
#include "app/LegsWindow.h"

#include "app/GuideWindow.h"
#include "app/LegLookGroup.h"
#include "app/RouteDocument.h"
#include "app/RouteEditor.h"
#include "route/GeoTransform.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineF>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The mean radius of the Earth, in kilometres.
constexpr double earthRadius = 6371.0088;
constexpr double pi = 3.14159265358979323846;

// Along the great circle between two places given as latitude (x) and longitude (y).
double kilometresBetween(const QPointF &from, const QPointF &to)
{
    // Haversine distance, with each difference halved inside the sines. Example: from (0, 0) to
    // (0, 1) gives a ≈ 7.615e-5, sqrt(a) ≈ 0.008727, so about 111.2 km.
    const auto radians = [](double degrees) { return degrees * pi / 180.0; };
    const double dLatitude = radians(to.x() - from.x());
    const double dLongitude = radians(to.y() - from.y());
    const double a = std::pow(std::sin(dLatitude / 2), 2)
            + std::cos(radians(from.x())) * std::cos(radians(to.x())) * std::pow(std::sin(dLongitude / 2), 2);
    // Rounding can push sqrt(a) just past 1; the clamp keeps asin within its domain for nearly
    // antipodal places.
    return 2 * earthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

}

LegsWindow::LegsWindow(RouteDocument &document, RouteEditor &editor, PictureChooser &pictures, Services &services,
                       QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_document(document)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("Etapes"));
    setWindowTitle(QStringLiteral("Étapes"));
    GuideWindow::offerIn(this, [] { return GuideWindow::journeyPart; });

    // Starts with no rows; showLegs sets one row per leg.
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("ListeEtapes"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Étape"), QStringLiteral("Points"),
                                        QStringLiteral("Longueur"), QStringLiteral("Pause")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const auto button = [this](const char *name, const QString &text, const QString &tip) {
        auto *made = new QPushButton(text, this);
        made->setObjectName(QLatin1String(name));
        made->setToolTip(tip);
        return made;
    };
    m_newButton = button("NouvelleEtape", QStringLiteral("Nouvelle étape"),
                         QStringLiteral("Ajouter une étape vide après celle choisie : les clics suivants y vont"));
    m_removeButton = button("SupprimerEtape", QStringLiteral("Supprimer"),
                            QStringLiteral("Supprimer l'étape choisie et ses points"));
    m_upButton = button("MonterEtape", QStringLiteral("Monter"), QStringLiteral("Faire passer l'étape choisie avant la précédente"));
    m_downButton = button("DescendreEtape", QStringLiteral("Descendre"),
                          QStringLiteral("Faire passer l'étape choisie après la suivante"));

    m_trackButton = button("AjouterTrace", QStringLiteral("Ajouter une trace comme étape…"),
                           QStringLiteral("Ajouter une trace GPX après les étapes du voyage"));

    m_pauseField = new QDoubleSpinBox(this);
    m_pauseField->setObjectName(QStringLiteral("PauseEtape"));
    // French locale, as in the table's text: the field reads and shows "2,5", not "2.5".
    m_pauseField->setLocale(QLocale(QLocale::French, QLocale::France));
    // Values typed past either end are clamped by the spin box, so the document only gets pauses
    // in this range.
    m_pauseField->setRange(0, RouteLeg::maxPause);
    m_pauseField->setDecimals(1);
    m_pauseField->setSuffix(QStringLiteral(" s"));
    // A pause typed is one change once it is typed, not one for each key.
    m_pauseField->setKeyboardTracking(false);
    m_pauseField->setToolTip(QStringLiteral("Secondes d'arrêt à la fin de l'étape choisie, avant la suivante"));
    m_look = new LegLookGroup(pictures, services, this);
    auto *pauseLabel = new QLabel(QStringLiteral("Pause après l'étape :"), this);
    pauseLabel->setBuddy(m_pauseField);

    auto *buttons = new QHBoxLayout;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_newButton, m_removeButton, m_upButton, m_downButton})
        buttons->addWidget(widget);
    auto *pause = new QHBoxLayout;
    pause->addWidget(pauseLabel);
    pause->addWidget(m_pauseField);
    pause->addStretch();
    pause->addWidget(m_trackButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    layout->addLayout(pause);
    layout->addWidget(m_look);
    resize(460, 480);

    connect(m_table, &QTableWidget::itemSelectionChanged, this, &LegsWindow::onChosen);
    connect(m_newButton, &QPushButton::clicked, this, &LegsWindow::onNewLeg);
    connect(m_removeButton, &QPushButton::clicked, this, &LegsWindow::onRemove);
    connect(m_upButton, &QPushButton::clicked, this, [this] { onMove(-1); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { onMove(1); });
    connect(m_trackButton, &QPushButton::clicked, this, &LegsWindow::trackAsked);
    connect(m_pauseField, &QDoubleSpinBox::valueChanged, this, &LegsWindow::onPause);
    connect(m_look, &LegLookGroup::lookChosen, this, [this](const RouteLeg &look) {
        // The leg changed is the editor's clicked leg, the same one showLegs last showed in the
        // look group.
        m_document.setLegLook(m_editor.clickedLeg(), look);
        // Also when the document took nothing of it: the fields show the leg as it is.
        showLegs();
    });
    connect(m_look, &LegLookGroup::penChosen, this, [this](std::optional<int> width, std::optional<QColor> color) {
        m_document.setLegPen(m_editor.clickedLeg(), width, color);
        showLegs();
    });
    // Every change of the route, undone and redone ones too, ends with its status told.
    connect(&m_document, &RouteDocument::statusChanged, this, &LegsWindow::showLegs);
    connect(&m_document, &RouteDocument::replaced, this, [this] {
        // The old leg index means nothing in the new route, so the choice is dropped before the
        // list is refilled.
        m_editor.setClickedLeg(std::nullopt);
        showLegs();
    });
    showLegs();
}

void LegsWindow::open()
{
    showLegs();
    show();
    raise();
    activateWindow();
}

void LegsWindow::enableInputs(bool enabled)
{
    m_inputsEnabled = enabled;
    showLegs();
}

QList<double> LegsWindow::lengths(const RouteDocument &document, bool *kilometres)
{
    QString unplaced;
    // Whether the georef fits decides the unit for every leg at once.
    const std::optional<GeoTransform> globe = GeoTransform::fit(document.georef(), &unplaced);
    *kilometres = bool(globe);
    // One entry per leg, so a leg with fewer than two joined points stays at 0.
    QList<double> lengths(document.legs().size(), 0.0);
    const QList<RoutePoint> &points = document.points();
    for (qsizetype i = 1; i < points.size(); ++i) {
        const RoutePoint &point = points.at(i);
        // A line counts only when the point joins the one before it, and it goes to the later
        // point's leg. Example: without a globe, (0, 0) then (3, 4) in leg 0 adds 5 px to leg 0.
        if (!point.joins(points.at(i - 1)) || point.leg >= lengths.size())
            continue;
        if (!globe) {
            lengths[point.leg] += QLineF(points.at(i - 1).position, point.position).length();
            continue;
        }
        const auto from = globe->toGlobe(points.at(i - 1).position);
        const auto to = globe->toGlobe(point.position);
        // A line with an end the transform cannot place adds nothing.
        if (from && to)
            lengths[point.leg] += kilometresBetween(*from, *to);
    }
    return lengths;
}

void LegsWindow::showLegs()
{
    // Filling the table and fields below emits selection and value signals; onChosen and onPause
    // ignore them while this is set.
    m_showing = true;
    const QList<RouteLeg> &legs = m_document.legs();
    const int chosen = m_editor.clickedLeg();
    bool kilometres = false;
    const QList<double> lengths = LegsWindow::lengths(m_document, &kilometres);
    QList<int> counts(legs.size(), 0);
    QList<RoutePoint> chosenPoints;
    // A point whose leg is past the last leg is not counted, but it still goes to chosenPoints if
    // its leg equals chosen.
    for (const RoutePoint &point : m_document.points()) {
        if (point.leg < counts.size())
            ++counts[point.leg];
        if (point.leg == chosen)
            chosenPoints << point;
    }
    const QLocale french(QLocale::French, QLocale::France);
    // Rows are rebuilt in full on each call; setItem replaces the previous items.
    m_table->setRowCount(int(legs.size()));
    for (int row = 0; row < legs.size(); ++row) {
        // Kilometres keep one decimal (12.34 becomes "12,3 km"); pixels are rounded to whole ones
        // (235.6 becomes "236 px").
        const QString length = kilometres ? french.toString(lengths.at(row), 'f', 1) + QStringLiteral(" km")
                                          : french.toString(std::round(lengths.at(row)), 'f', 0)
                        + QStringLiteral(" px");
        const QString cells[] = {QString::number(row + 1), QString::number(counts.at(row)), length,
                                 french.toString(legs.at(row).pauseAfter, 'f', 1) + QStringLiteral(" s")};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_table->selectRow(chosen);
    // Relies on the editor's clicked leg being a valid index into legs.
    m_pauseField->setValue(legs.at(chosen).pauseAfter);
    m_look->showLeg(legs.at(chosen), chosenPoints);
    m_table->setEnabled(m_inputsEnabled);
    m_newButton->setEnabled(m_inputsEnabled);
    // Removal is offered only while more than one leg is left, so the route is never left without
    // legs.
    m_removeButton->setEnabled(m_inputsEnabled && legs.size() > 1);
    m_upButton->setEnabled(m_inputsEnabled && chosen > 0);
    m_downButton->setEnabled(m_inputsEnabled && chosen + 1 < legs.size());
    m_pauseField->setEnabled(m_inputsEnabled);
    m_look->setEnabled(m_inputsEnabled);
    m_trackButton->setEnabled(m_inputsEnabled);
    m_showing = false;
}

void LegsWindow::onChosen()
{
    if (m_showing)
        return;
    const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
    // A selection emptied by the user is not a choice: the refill selects the chosen leg's row
    // again.
    if (ranges.isEmpty()) {
        showLegs();
        return;
    }
    m_editor.setClickedLeg(ranges.first().topRow());
    showLegs();
}

void LegsWindow::onNewLeg()
{
    // The new leg goes right after the chosen one and becomes the chosen one. It is set before
    // addLeg so that the refill triggered by the document already shows it selected.
    const int after = m_editor.clickedLeg();
    m_editor.setClickedLeg(after + 1);
    m_document.addLeg(after);
}

void LegsWindow::onRemove()
{
    const int leg = m_editor.clickedLeg();
    // The one after it is chosen in its place, or the one before when it was the last.
    m_editor.setClickedLeg(std::max(0, leg + 1 < m_document.legs().size() ? leg : leg - 1));
    // Example: with 3 legs, removing leg 2 chooses leg 1; removing leg 0 chooses index 0, which is
    // the former leg 1.
    m_document.removeLeg(leg);
}

void LegsWindow::onMove(int by)
{
    const int leg = m_editor.clickedLeg();
    const int to = leg + by;
    // Moving the first leg up or the last leg down does nothing.
    if (to < 0 || to >= m_document.legs().size())
        return;
    // The choice follows the leg to its new place before the swap triggers the refill.
    m_editor.setClickedLeg(to);
    m_document.swapLegs(leg, to);
}

void LegsWindow::onPause(double seconds)
{
    // setValue during showLegs emits valueChanged; only a value the user gives reaches the
    // document.
    if (!m_showing)
        m_document.setPauseAfter(m_editor.clickedLeg(), seconds);
}
