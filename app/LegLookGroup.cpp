/*
 * Shows and edits the look of the selected leg of the route. showLeg fills every control while
 * m_showing is set, and choose emits nothing during that time, so the setters' own signals go
 * nowhere. Each user change copies m_leg, alters one field and passes the copy to choose. choose
 * emits lookChosen only when the copy differs from m_leg. Stroke width and colour belong to the
 * leg's points, not to the leg, so they leave through penChosen instead. m_outlineColorInHand
 * remembers an outline colour across turning the outline off and on.
 */
#include "app/LegLookGroup.h"

#include "app/PictureChooser.h"
#include "route/RouteFile.h"
#include "sequence/VehicleMarker.h"
#include "widgets/Services.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

// In the order of RouteLeg::Line and RouteLeg::Vehicle.
const QStringList lineTexts{QStringLiteral("Continu"), QStringLiteral("Tirets"), QStringLiteral("Pointillés")};
// The index order must match the enums, since showLeg and onVehicle convert directly between index
// and value. The last entry, the picture, opens a file chooser.
const QStringList vehicleTexts{QStringLiteral("Aucun"), QStringLiteral("Voiture"), QStringLiteral("Avion"),
                               QStringLiteral("Train"), QStringLiteral("Bateau"), QStringLiteral("Vélo"),
                               QStringLiteral("À pied"), QStringLiteral("Image…")};

// What a field shows of the points of a leg of several widths or colours, and of a leg
// without points.
const QString severalValues = QStringLiteral("variable");
// Shown for a leg without points, where severalValues stands for points that differ.
const QString noValue = QStringLiteral("–");

// A colour button showing colors: their swatch, side by side, and the name of the one,
// or that there are several.
void showColors(QPushButton *button, const QList<QColor> &colors)
{
    // For example, one colour shows its hex name such as "#1A2B3C", none shows the dash, and two
    // or more show "variable".
    button->setText(colors.size() == 1 ? colors.first().name(QColor::HexRgb).toUpper()
                                       : colors.isEmpty() ? noValue : severalValues);
    QPixmap swatch(16, 16);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    // Equal vertical stripes: three colours get 16/3 ≈ 5.33 px each. The max with 1 avoids
    // dividing by zero for an empty list, which gets no icon anyway.
    const double share = 16.0 / double(std::max<qsizetype>(1, colors.size()));
    for (qsizetype i = 0; i < colors.size(); ++i)
        painter.fillRect(QRectF(share * double(i), 0, share, 16), colors.at(i));
    painter.end();
    button->setIcon(colors.isEmpty() ? QIcon() : QIcon(swatch));
}

}

LegLookGroup::LegLookGroup(PictureChooser &pictures, Services &services, QWidget *parent)
    : QGroupBox(QStringLiteral("Aspect de l'étape"), parent)
    , m_pictures(pictures)
    , m_services(services)
{
    setObjectName(QStringLiteral("LegLook"));
    const auto combo = [this](const char *name, const QStringList &texts, const QString &tip) {
        auto *made = new QComboBox(this);
        made->setObjectName(QLatin1String(name));
        made->addItems(texts);
        made->setToolTip(tip);
        return made;
    };
    const auto whole = [this](const char *name, int low, int high, const QString &tip) {
        auto *made = new QSpinBox(this);
        made->setObjectName(QLatin1String(name));
        made->setRange(low, high);
        made->setSuffix(QStringLiteral(" px"));
        // A number typed is one change once it is typed, not one for each key.
        made->setKeyboardTracking(false);
        made->setToolTip(tip);
        return made;
    };
    m_line = combo("LegLine", lineTexts, QStringLiteral("Trait de l'étape, ses tirets ou ses points fixés le long "
                                                        "du trajet"));
    m_width = whole("LegWidth", RouteFile::minWidth, RouteFile::maxWidth,
                    QStringLiteral("Épaisseur du trait en pixels, pour tous les points de l'étape choisie ; « %1 » "
                                   "quand ils en ont plusieurs")
                            .arg(severalValues));
    m_color = new QPushButton(this);
    m_color->setObjectName(QStringLiteral("LegColor"));
    m_color->setToolTip(QStringLiteral("Couleur du trait de tous les points de l'étape choisie ; « %1 » quand ils en "
                                       "ont plusieurs")
                                .arg(severalValues));
    m_outlineWidth = whole("LegOutlineWidth", 0, RouteLeg::maxOutline,
                           QStringLiteral("Largeur du contour de chaque côté du trait, pour qu'il se lise sur "
                                          "toute carte"));
    // The minimum, 0, reads "Aucun": no outline.
    m_outlineWidth->setSpecialValueText(QStringLiteral("Aucun"));
    m_outlineColor = new QPushButton(this);
    m_outlineColor->setObjectName(QStringLiteral("LegOutlineColor"));
    m_outlineColor->setToolTip(QStringLiteral("Couleur du contour"));
    m_vehicle = combo("LegVehicle", vehicleTexts, QString());
    m_vehicleSize = whole("LegVehicleSize", RouteLeg::minVehicleSize, RouteLeg::maxVehicleSize,
                          QStringLiteral("Plus grand côté du véhicule, en pixels des images produites, quel que soit "
                                         "le zoom"));
    m_arc = new QDoubleSpinBox(this);
    m_arc->setObjectName(QStringLiteral("LegArc"));
    // French decimals, as the other fields of numbers show them.
    m_arc->setLocale(QLocale(QLocale::French, QLocale::France));
    // Symmetric range: the sign chooses the side of the bulge and 0 keeps segments straight.
    m_arc->setRange(-RouteLeg::maxArc, RouteLeg::maxArc);
    m_arc->setDecimals(2);
    m_arc->setSingleStep(0.05);
    m_arc->setKeyboardTracking(false);
    m_arc->setToolTip(QStringLiteral("0 : segments droits ; au-dessus, chaque segment bombe en arc à gauche du sens "
                                     "de la marche, comme un vol ; au-dessous, à droite"));

    auto *grid = new QGridLayout(this);
    const auto row = [this, grid](int at, const QString &caption, QWidget *field, QWidget *second) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, at, 0);
        grid->addWidget(field, at, 1);
        if (second)
            grid->addWidget(second, at, 2);
    };
    row(0, QStringLiteral("Trait :"), m_line, nullptr);
    // The toolbar's words for the width and colour of the points clicked next.
    row(1, QStringLiteral("Taille du trait :"), m_width, nullptr);
    row(2, QStringLiteral("Couleur :"), m_color, nullptr);
    row(3, QStringLiteral("Contour :"), m_outlineWidth, m_outlineColor);
    row(4, QStringLiteral("Véhicule :"), m_vehicle, m_vehicleSize);
    row(5, QStringLiteral("Courbure :"), m_arc, nullptr);
    grid->setColumnStretch(3, 1);

    // activated fires only on the user's choice, not on the setCurrentIndex calls in showLeg.
    connect(m_line, &QComboBox::activated, this, [this](int index) {
        RouteLeg look = m_leg;
        look.line = RouteLeg::Line(index);
        choose(look);
    });
    // The width belongs to the points: it goes out through penChosen with no colour and leaves
    // m_leg unchanged.
    connect(m_width, &QSpinBox::valueChanged, this, [this](int width) {
        // Below the range stands for a leg of several widths, or none.
        if (!m_showing && width >= RouteFile::minWidth)
            emit penChosen(width, std::nullopt);
    });
    connect(m_color, &QPushButton::clicked, this, &LegLookGroup::onColor);
    // Width 0 removes the outline. A positive width keeps the leg's own outline colour or, when it
    // has none, the colour last chosen: with red in hand, setting 2 gives Outline{2, red}.
    connect(m_outlineWidth, &QSpinBox::valueChanged, this, [this](int width) {
        RouteLeg look = m_leg;
        look.outline.reset();
        if (width > 0)
            look.outline = RouteLeg::Outline{width, m_leg.outline ? m_leg.outline->color : m_outlineColorInHand};
        choose(look);
    });
    connect(m_outlineColor, &QPushButton::clicked, this, &LegLookGroup::onOutlineColor);
    connect(m_vehicle, &QComboBox::activated, this, &LegLookGroup::onVehicle);
    connect(m_vehicleSize, &QSpinBox::valueChanged, this, [this](int size) {
        RouteLeg look = m_leg;
        look.vehicleSize = size;
        choose(look);
    });
    connect(m_arc, &QDoubleSpinBox::valueChanged, this, [this](double arc) {
        RouteLeg look = m_leg;
        look.arc = arc;
        choose(look);
    });
    // First showing, with a default leg and no points: the width and colour fields show the dash
    // and are disabled.
    showLeg(m_leg, {});
}

void LegLookGroup::showLeg(const RouteLeg &leg, const QList<RoutePoint> &points)
{
    // Set before any setter fires, and cleared only after the last one.
    m_showing = true;
    m_leg = leg;
    m_line->setCurrentIndex(int(leg.line));
    // One width, or below the range: several, or none.
    const bool oneWidth = !points.isEmpty() && std::all_of(points.cbegin(), points.cend(), [&](const RoutePoint &point) {
        return point.width == points.first().width;
    });
    // For example, widths 3 and 3 give minimum minWidth and the value 3. Widths 3 and 5 lower the
    // minimum by one and sit there, which shows "variable". No points shows the dash, and the
    // field is disabled.
    m_width->setMinimum(oneWidth ? RouteFile::minWidth : RouteFile::minWidth - 1);
    m_width->setSpecialValueText(points.isEmpty() ? noValue : severalValues);
    m_width->setValue(oneWidth ? points.first().width : m_width->minimum());
    m_width->setEnabled(!points.isEmpty());
    m_colors.clear();
    for (const RoutePoint &point : points) {
        // Keeps at most four distinct colours, in order of first appearance, for the swatch and
        // for onColor.
        if (!m_colors.contains(point.color) && m_colors.size() < 4)
            m_colors << point.color;
    }
    showColors(m_color, m_colors);
    m_color->setEnabled(!points.isEmpty());
    m_outlineWidth->setValue(leg.outline ? leg.outline->width : 0);
    // Without an outline, the button shows the colour in hand and is disabled.
    showColors(m_outlineColor, {leg.outline ? leg.outline->color : m_outlineColorInHand});
    m_outlineColor->setEnabled(bool(leg.outline));
    const bool picture = leg.vehicle == RouteLeg::Vehicle::Picture;
    const bool vehicle = leg.vehicle != RouteLeg::Vehicle::None;
    m_vehicle->setCurrentIndex(int(leg.vehicle));
    m_vehicle->setToolTip(picture ? QStringLiteral("Image du véhicule : %1").arg(leg.vehiclePicture)
                                  : QStringLiteral("Ce qui avance en tête du trait de l'étape"));
    // Without a vehicle, the field shows initialVehicleSize but is disabled.
    m_vehicleSize->setValue(vehicle ? VehicleMarker::longerSide(leg) : initialVehicleSize);
    m_vehicleSize->setEnabled(vehicle);
    m_arc->setValue(leg.arc);
    m_showing = false;
}

void LegLookGroup::onVehicle(int index)
{
    RouteLeg look = m_leg;
    look.vehicle = RouteLeg::Vehicle(index);
    // A picture is chosen now; cancelling or failing to load it keeps the leg's former vehicle.
    if (look.vehicle == RouteLeg::Vehicle::Picture) {
        QString why;
        const QString path = m_pictures.chooseFile(QStringLiteral("Image du véhicule"), &why);
        // A reason means a file was picked but not loaded; an empty path with no reason is a plain
        // cancel and shows no message.
        if (!why.isEmpty()) {
            m_services.messageBox(QStringLiteral("L'image « %1 » n'est pas chargée : %2 ; l'étape garde son véhicule.")
                                          .arg(QFileInfo(path).fileName(), why),
                                  Services::MessageCode::OkOnly | Services::MessageCode::Exclamation);
        }
        if (path.isEmpty() || !why.isEmpty()) {
            // activated has already moved the combo, and no showLeg follows, so it is set back
            // here.
            m_vehicle->setCurrentIndex(int(m_leg.vehicle));
            return;
        }
        look.vehiclePicture = path;
        // The size the leg's vehicle had of its own, if any.
        if (look.vehicleSize == 0)
            look.vehicleSize = initialVehicleSize;
    }
    choose(look);
}

void LegLookGroup::onOutlineColor()
{
    // The button is disabled without an outline; this guard covers a call made anyway.
    if (!m_leg.outline)
        return;
    RouteLeg look = m_leg;
    // Route files keep opaque colours.
    look.outline->color = QColor(m_services.chooseColor(m_leg.outline->color, QStringLiteral("Couleur du contour")).rgb());
    // Remembered, so that switching the outline off and on again keeps this colour.
    m_outlineColorInHand = look.outline->color;
    choose(look);
}

void LegLookGroup::onColor()
{
    // No points, nothing to recolour; the button is then disabled as well.
    if (m_colors.isEmpty())
        return;
    // A cancelled dialog gives back the colour it opened on: nothing changes, for a leg
    // of several colours too.
    const QColor chosen = m_services.chooseColor(m_colors.first(), QStringLiteral("Couleur du trait de l'étape"));
    // Compared on RGB only. For a leg of several colours the dialog opens on the first one, and
    // any other choice goes to every point through penChosen.
    if (chosen.rgb() != m_colors.first().rgb())
        emit penChosen(std::nullopt, chosen);
}

void LegLookGroup::choose(const RouteLeg &look)
{
    // Drops both the echoes of showLeg's setters and choices that change nothing, such as picking
    // the line style already set.
    if (!m_showing && look != m_leg)
        emit lookChosen(look);
}
