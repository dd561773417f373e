/*
 * Edits a map's reference points in a table. Each row keeps its clicked pixel exactly in the item
 * data, shows it as text, and takes a typed latitude and longitude. Every edit, removal or change
 * of projection runs update. update reads the rows back through georef(), fits a GeoTransform, and
 * asks ReferenceCheck for per-point residuals, which it writes into the last column. m_updating
 * stops those writes to the table from calling update again through itemChanged. pointsChanged
 * closes every update so that the canvas redraws the points.
 */
#include "app/GeorefDialog.h"

#include "app/GuideWindow.h"

#include "route/AngleText.h"
#include "platform/NumberText.h"
#include "platform/Plural.h"
#include "route/GeoTransform.h"
#include "route/ReferenceCheck.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Column indices of the table; Columns counts them and sizes both the table and the texts array in
// appendRow.
enum Column { X, Y, Latitude, Longitude, Residual, Columns };

QString pixelText(double value)
{
    // Ten significant digits in French form, for display only: 1234.5 shows as "1234,5". The exact
    // value stays in the item's UserRole data.
    return QLocale(QLocale::French).toString(value, 'g', 10);
}

// A point's latitude or longitude as the user typed it, or else in French decimals.
QString degreesText(const QString &typed, double value)
{
    // An empty typed text is how georef() stores a plain decimal, so such a value is shown again
    // from the number: 48.3904 comes back as "48,3904".
    return typed.isEmpty() ? QLocale(QLocale::French).toString(value, 'g', 10) : typed;
}

QString numberWord(int count)
{
    static const QString words[] = {QStringLiteral("zéro"), QStringLiteral("un"), QStringLiteral("deux"),
                                    QStringLiteral("trois"), QStringLiteral("quatre")};
    // Words only for counts the array holds: numberWord(3) is "trois", numberWord(7) is "7".
    return count < int(std::size(words)) ? words[count] : QString::number(count);
}

// "Le point 3 s'écarte…", "Les points 3 et 5 s'écartent…".
QString wrongText(const QList<qsizetype> &rows)
{
    const QString list = Plural::numbers(rows);
    return rows.size() == 1
            ? QStringLiteral("Le point %1 s'écarte des autres : vérifiez où il est cliqué, sa latitude et sa "
                             "longitude ; la carte reste calée sur tous les points tant qu'il n'est ni corrigé ni "
                             "supprimé.").arg(list)
            : QStringLiteral("Les points %1 s'écartent des autres : vérifiez où ils sont cliqués, leur latitude et "
                             "leur longitude ; la carte reste calée sur tous les points tant qu'ils ne sont ni "
                             "corrigés ni supprimés.").arg(list);
}

}

GeorefDialog::GeorefDialog(const Georef &georef, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GeorefDialog"));
    setWindowTitle(QStringLiteral("Caler la carte"));
    // Modeless, so the canvas keeps taking clicks while the dialog is open; addPoint receives
    // them.
    setModal(false);

    auto *help = new QLabel(QStringLiteral(
            "Cliquez sur la carte à un endroit dont vous connaissez la position (un carrefour, "
            "un sommet, un pont), puis tapez sa latitude et sa longitude : 48,3904 ou 48.3904, "
            "ou en degrés, minutes, secondes : 48°23'25\"N, 4°29'10\"O. Deux points calent la "
            "carte. L'écart de chacun à l'ajustement des points qui s'accordent se montre à partir "
            "de trois points sur une carte en Mercator du Web, de quatre en longitude et latitude ; "
            "avec un point de plus, celui qui s'écarte des autres est nommé et marqué en rouge."), this);
    help->setWordWrap(true);

    m_projection = new QComboBox(this);
    m_projection->setObjectName(QStringLiteral("projection"));
    m_projection->addItem(QStringLiteral("Mercator du Web (capture d'une carte en ligne)"),
                          int(MapProjection::Kind::Mercator));
    m_projection->addItem(QStringLiteral("Longitude et latitude (carte scannée ou exportée)"),
                          int(MapProjection::Kind::LonLat));
    // Follows the addItem order: Mercator is entry 0, and every other kind selects entry 1.
    m_projection->setCurrentIndex(georef.projection == MapProjection::Kind::Mercator ? 0 : 1);

    m_table = new QTableWidget(0, Columns, this);
    m_table->setObjectName(QStringLiteral("points"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("x (pixels)"), QStringLiteral("y (pixels)"),
                                        QStringLiteral("Latitude"), QStringLiteral("Longitude"),
                                        QStringLiteral("Écart (pixels)")});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // Points handed in show their latitude and longitude; only a clicked point starts with empty
    // cells.
    for (const Georef::Point &point : georef.points)
        appendRow(point, true);

    m_remove = new QPushButton(QStringLiteral("Supprimer le point"), this);
    m_remove->setObjectName(QStringLiteral("removePoint"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Projection de la carte :"), m_projection);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(help);
    layout->addLayout(form);
    layout->addWidget(m_table);
    layout->addWidget(m_remove, 0, Qt::AlignLeft);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    resize(620, 420);

    connect(m_projection, &QComboBox::currentIndexChanged, this, &GeorefDialog::update);
    // itemChanged also fires for the dialog's own writes, such as residuals and new rows;
    // m_updating lets only the user's edits run update.
    connect(m_table, &QTableWidget::itemChanged, this, [this] {
        if (!m_updating)
            update();
    });
    connect(m_table, &QTableWidget::itemSelectionChanged, this,
            [this] { m_remove->setEnabled(!m_table->selectedItems().isEmpty()); });
    connect(m_remove, &QPushButton::clicked, this, &GeorefDialog::removeSelected);
    // Enabled only while a row is selected, through the selection handler above.
    m_remove->setEnabled(false);
    // The first pass sets the status, the residuals and the OK state for the points handed in.
    update();
    // F1 opens the guide at the map part.
    GuideWindow::offerIn(this, [] { return GuideWindow::mapPart; });
}

void GeorefDialog::appendRow(const Georef::Point &point, bool typed)
{
    // Guards the cell-by-cell filling, so that update does not run on a row that is only half
    // filled.
    m_updating = true;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // A clicked point gets empty latitude and longitude cells, so georef() gives nothing until
    // both are typed. The residual cell always starts empty.
    const QString texts[] = {pixelText(point.pixel.x()), pixelText(point.pixel.y()),
                             typed ? degreesText(point.latitudeText, point.latitude) : QString(),
                             typed ? degreesText(point.longitudeText, point.longitude) : QString(), QString()};
    for (int column = 0; column < Columns; ++column) {
        auto *item = new QTableWidgetItem(texts[column]);
        // Only latitude and longitude are editable; the pixel position comes from the click and
        // the residual from the check.
        if (column == X || column == Y || column == Residual)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (column == X || column == Y)
            item->setData(Qt::UserRole, column == X ? point.pixel.x() : point.pixel.y());
        m_table->setItem(row, column, item);
    }
    m_updating = false;
}

void GeorefDialog::addPoint(const QPointF &pixel)
{
    // The zero latitude and longitude never show, because typed is false.
    appendRow({pixel, 0, 0}, false);
    // The click came on the canvas: the keys go to the new point's latitude.
    raise();
    activateWindow();
    m_table->setFocus();
    const int row = m_table->rowCount() - 1;
    // The latitude cell of the new last row becomes current and opens for editing, so typing
    // starts there at once.
    m_table->setCurrentCell(row, Latitude);
    m_table->editItem(m_table->item(row, Latitude));
    update();
}

void GeorefDialog::removeSelected()
{
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return;
    // With single selection by rows, every selected item lies in one row, so the first item's row
    // is the one to remove.
    m_table->removeRow(selected.constFirst()->row());
    // Residuals and status are worked out again for the rows that remain.
    update();
}

QList<QPointF> GeorefDialog::pixels() const
{
    QList<QPointF> pixels;
    // Row order is list order, so index i of the result is table row i.
    for (int row = 0; row < m_table->rowCount(); ++row)
        pixels << QPointF(m_table->item(row, X)->data(Qt::UserRole).toDouble(),
                          m_table->item(row, Y)->data(Qt::UserRole).toDouble());
    return pixels;
}

std::optional<Georef> GeorefDialog::georef() const
{
    Georef georef;
    // The combo's data holds the enum value given to addItem.
    georef.projection = MapProjection::Kind(m_projection->currentData().toInt());
    const QList<QPointF> places = pixels();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString latitudeText = m_table->item(row, Latitude)->text().trimmed();
        const QString longitudeText = m_table->item(row, Longitude)->text().trimmed();
        const auto latitude = AngleText::parse(latitudeText, AngleText::Axis::Latitude);
        const auto longitude = AngleText::parse(longitudeText, AngleText::Axis::Longitude);
        // One unreadable or empty cell makes the whole result empty; update then asks for the
        // missing values.
        if (!latitude || !longitude)
            return std::nullopt;
        // Plain decimals come back in French; degrees, minutes and seconds as typed.
        const auto typedForm = [](const QString &text) { return NumberText::parse(text) ? QString() : text; };
        georef.points.append({places[row], *latitude, *longitude, typedForm(latitudeText), typedForm(longitudeText)});
    }
    return georef;
}

void GeorefDialog::showError(int row, const QString &text, bool wrong)
{
    QTableWidgetItem *item = m_table->item(row, Residual);
    item->setText(text);
    QFont font = item->font();
    font.setBold(wrong);
    item->setFont(font);
    // Wrong points show bold white on dark red; empty variants give back the default look when the
    // flag is off.
    item->setData(Qt::ForegroundRole, wrong ? QVariant(QColor(Qt::white)) : QVariant());
    item->setData(Qt::BackgroundRole, wrong ? QVariant(QColor(192, 0, 0)) : QVariant());
    item->setToolTip(wrong ? QStringLiteral("Ce point s'écarte des autres") : QString());
}

QString GeorefDialog::checkText(const Georef &typed)
{
    const ReferenceCheck check(typed);
    // No residuals means too few points to check them yet. For example, with 4 needed and 2 typed,
    // missing is 2: "deux … le montreraient". With 3 typed, missing is 1: "un … le montrerait".
    if (check.errors().isEmpty()) {
        const int needed = ReferenceCheck::pointsToCheck(typed.projection);
        const int missing = needed - int(typed.points.size());
        return QStringLiteral("La carte est calée. Sur cette projection, l'écart de chaque point se "
                              "montre à partir de %1 points : %2 de plus, loin des autres, le montrerai%3.")
                .arg(numberWord(needed), missing == 1 ? QStringLiteral("un") : numberWord(missing),
                     missing == 1 ? QStringLiteral("t") : QStringLiteral("ent"));
    }
    const QLocale french(QLocale::French);
    for (int row = 0; row < m_table->rowCount(); ++row)
        showError(row, french.toString(check.errors()[row], 'f', 1), check.wrong().contains(row));
    // The noun agrees with the number as shown.
    const double mean = std::round(check.meanError() * 10) / 10;
    const QString meanText = french.toString(mean, 'f', 1) + QLatin1Char(' ')
            + Plural::noun(mean, QStringLiteral("pixel"), QStringLiteral("pixels")) + QLatin1Char('.');
    // Named wrong points take precedence over the undecided message.
    if (!check.wrong().isEmpty())
        return wrongText(check.wrong()) + QStringLiteral(" Écart moyen des autres : ") + meanText;
    QString status = QStringLiteral("Écart moyen : ") + meanText;
    if (check.undecided()) {
        status += QStringLiteral(" Les points ne s'accordent pas, et rien ne dit encore lequel s'écarte : un "
                                 "point de plus, loin des autres, le dirait.");
        // Enough points to name one wrong point, and none named: more are wrong, or the
        // map is drawn in the other projection.
        if (typed.points.size() >= ReferenceCheck::pointsToName(typed.projection))
            status += QStringLiteral(" Vérifiez aussi la projection de la carte.");
    }
    return status;
}

void GeorefDialog::update()
{
    // Also keeps the residual writes below from calling update again.
    m_updating = true;
    const auto typed = georef();
    QString status;
    bool usable = false;
    // Clears earlier marks; checkText sets them again only when there are residuals.
    for (int row = 0; row < m_table->rowCount(); ++row)
        showError(row, QString(), false);
    // An empty table is accepted as it is, so OK can remove the calibration.
    if (m_table->rowCount() == 0) {
        status = QStringLiteral("Aucun point : OK enlève le calage de la carte.");
        usable = true;
    } else if (!typed) {
        status = QStringLiteral("Tapez la latitude et la longitude de chaque point (par exemple 48,3904 "
                                "ou 48°23'25\"N).");
    } else {
        QString problem;
        // On failure, fit explains why in problem; its first letter is capitalised and a full stop
        // added to make the status sentence.
        const auto transform = GeoTransform::fit(*typed, &problem);
        usable = bool(transform);
        if (!transform) {
            status = problem.left(1).toUpper() + problem.mid(1) + QLatin1Char('.');
        } else {
            status = checkText(*typed);
        }
    }
    m_status->setText(status);
    // OK is enabled only for an empty table or a successful fit.
    m_ok->setEnabled(usable);
    m_updating = false;
    // Sent after every update, whatever caused it, including a change of projection.
    emit pointsChanged();
}
