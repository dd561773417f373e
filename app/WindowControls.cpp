/*
 * Builds the main window's two bars and their controls from one constant table, and gives later
 * code typed pointers to them. Each row of the table is turned into a widget by make, named, given
 * its tooltip and font, and either kept as a bar or placed inside the bar it names. Positions are
 * in twips and are converted to pixels only here. build then looks each control up by its object
 * name, casting it to the member's type. The remaining methods only read or set the controls, so
 * build must have filled the struct before they are called.
 */
#include "app/WindowControls.h"

#include "widgets/Button3D.h"
#include "widgets/Panel3D.h"
#include "platform/Twips.h"
#include "widgets/UiFont.h"
#include "resources/BuiltInPictures.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// What make builds for a row, and whether build treats it as a bar or as a control placed inside
// one.
enum class Kind {
    // A docked panel: the window sets its place as it is resized.
    Bar,
    Caption,
    Field,
    Swatch,
    Command,
    // A command that stays down while its mode is on.
    Toggle,
    Label,
    Picture,
};
// Where a control stands; a bar's own row names the bar it is.
enum class Bar { Toolbar, ButtonBar };
// Which built-in pixmap a control shows; None leaves the control without one.
enum class Picture { None, Car, QuestionMark, QuitCross };

// One row of the table: what to build, its object name, its bar, its caption and its place, plus
// font, length limit, picture and tooltip.
struct Placement
{
    Kind kind;
    const char *name;
    Bar bar;
    const char *text;
    // Twips relative to the bar's top-left corner; build ignores them on bar rows.
    int left, top, width, height;
    // Tahoma at this size; 0 keeps the bar's font.
    double points;
    bool bold;
    // Fields only; 0 for no limit.
    int maxLength;
    Picture picture;
    // What the control is for, shown as its tooltip; empty for the bars.
    const char *tip;
};

// Positions in twips within their bar, in the order focus goes through them.
const Placement placements[] = {
    {Kind::Bar, "SSPanel1", Bar::Toolbar, "", 0, 0, 0, 0, 0, false, 0, Picture::None, ""},
    {Kind::Picture, "voiture", Bar::Toolbar, "", 180, -2, 705, 600, 0, false, 0, Picture::Car, "Corvelin : dessin de trajets pour montage vidéo"},
    {Kind::Caption, "SSPanel3", Bar::Toolbar, "Préfixe fichiers générés :", 1005, 120, 2400, 360, 9, true, 0, Picture::None, "Début du nom des images écrites : Seq donne Seq0001.bmp, Seq0002.bmp…"},
    {Kind::Field, "Text1", Bar::Toolbar, "Seq", 3400, 140, 1000, 315, 9, false, 0, Picture::None, "Début du nom des images écrites : Seq donne Seq0001.bmp, Seq0002.bmp…"},
    {Kind::Caption, "SSPanel4", Bar::Toolbar, "No départ :", 4500, 120, 1200, 360, 9, true, 0, Picture::None, "Numéro de la première image écrite"},
    {Kind::Field, "Text3", Bar::Toolbar, "1", 5700, 140, 400, 315, 9, false, 2, Picture::None, "Numéro de la première image écrite"},
    {Kind::Caption, "SSPanel7", Bar::Toolbar, "Frames :", 6195, 120, 1005, 360, 9, true, 0, Picture::None, "Nombre d'images que dure chaque point du trajet"},
    {Kind::Field, "Text4", Bar::Toolbar, "1", 7200, 140, 495, 315, 9, false, 2, Picture::None, "Nombre d'images que dure chaque point du trajet"},
    {Kind::Caption, "SSPanel5", Bar::Toolbar, "Taille du trait :", 7800, 120, 1500, 360, 9, true, 0, Picture::None, "Épaisseur du trait en pixels, pour les points ajoutés ensuite"},
    {Kind::Field, "Text2", Bar::Toolbar, "4", 9300, 140, 495, 315, 9, false, 2, Picture::None, "Épaisseur du trait en pixels, pour les points ajoutés ensuite"},
    {Kind::Caption, "SSPanel6", Bar::Toolbar, "Couleur :", 9900, 120, 1005, 360, 9, true, 0, Picture::None, "Couleur du trait des points ajoutés ensuite"},
    {Kind::Swatch, "Echant", Bar::Toolbar, "", 10905, 135, 645, 315, 0, false, 0, Picture::None, "Couleur du trait des points ajoutés ensuite : cliquez, ou Espace, pour la choisir"},

    {Kind::Bar, "SSPanel2", Bar::ButtonBar, "", 0, 0, 0, 0, 0, false, 0, Picture::None, ""},
    {Kind::Command, "Command4", Bar::ButtonBar, "Image", 100, 100, 800, 400, 9, false, 0, Picture::None, "Charger l'image de fond, une carte le plus souvent"},
    {Kind::Label, "Label1", Bar::ButtonBar, "Efface", 100, 790, 800, 315, 9, true, 0, Picture::None, "Effacer des points du trajet"},
    {Kind::Command, "Command3", Bar::ButtonBar, "dernier", 100, 1110, 800, 400, 9, false, 0, Picture::None, "Effacer le dernier point du trajet"},
    {Kind::Command, "Command1", Bar::ButtonBar, "tout", 100, 1515, 800, 400, 9, false, 0, Picture::None, "Effacer tout le trajet"},
    {Kind::Command, "CdeOuvrir", Bar::ButtonBar, "Ouvrir", 100, 1960, 800, 400, 9, false, 0, Picture::None, "Ouvrir un trajet enregistré ou une trace GPX (Ctrl+O)"},
    // The longest caption of the bar, in a button as narrow as the others.
    {Kind::Command, "CdeEnregistrer", Bar::ButtonBar, "Enregistrer", 100, 2365, 800, 400, 7.5, false, 0, Picture::None, "Enregistrer le trajet (Ctrl+S ; sous un autre nom : Ctrl+Maj+S)"},
    {Kind::Command, "Command5", Bar::ButtonBar, "Test", 100, 2800, 800, 400, 9, false, 0, Picture::None, "Voir le trajet se dessiner, sans rien écrire"},
    {Kind::Command, "Command2", Bar::ButtonBar, "GO", 100, 3250, 800, 400, 9, true, 0, Picture::None, "Écrire les images (ou la vidéo) du trajet qui se dessine"},
    {Kind::Command, "Bouton", Bar::ButtonBar, "", 230, 3960, 540, 540, 0, false, 0, Picture::QuestionMark, "À propos de Corvelin"},
    {Kind::Command, "CdeQuit", Bar::ButtonBar, "Quitter", 150, 4770, 700, 840, 8.25, true, 0, Picture::QuitCross, "Quitter Corvelin"},
    {Kind::Command, "CdeAnimation", Bar::ButtonBar, "Animation", 100, 5700, 800, 400, 8.25, false, 0, Picture::None, "Réglages de l'animation : tracé, allure, pauses, voiture, sortie, cadrage"},
    {Kind::Toggle, "CdeModifier", Bar::ButtonBar, "Modifier", 100, 6150, 800, 400, 8.25, false, 0, Picture::None, "Modifier le trajet (E) : glisser un point, cliquer sur un segment pour en insérer un, clic droit sur un point pour le supprimer ou y couper le trajet"},
    {Kind::Command, "CdeCaler", Bar::ButtonBar, "Caler", 100, 6600, 800, 400, 8.25, false, 0, Picture::None, "Caler la carte sur le globe par des points connus, pour y poser une trace GPX"},
    {Kind::Command, "CdeEtapes", Bar::ButtonBar, "Étapes", 100, 7050, 800, 400, 8.25, false, 0, Picture::None, "Les étapes du voyage : en ajouter, en supprimer, les réordonner, la pause après chacune"},
};

// Maps a Picture value to its built-in pixmap; None gives a null pixmap.
QPixmap picture(Picture which)
{
    switch (which) {
    case Picture::Car:
        return BuiltInPictures::car();
    case Picture::QuestionMark:
        return BuiltInPictures::questionMark();
    case Picture::QuitCross:
        return BuiltInPictures::quitCross();
    case Picture::None:
        break;
    }
    return QPixmap();
}

// Creates the widget for a row with parent as its parent; text is decoded from UTF-8 so accented
// captions survive. The switch covers every Kind, so the final null is reached only by a value
// outside the enum.
QWidget *make(const Placement &placement, QWidget *parent)
{
    const QString text = QString::fromUtf8(placement.text);
    switch (placement.kind) {
    case Kind::Bar: {
        auto *bar = new Panel3D(QString(), parent);
        // Rows whose points are 0 (the car picture, the swatch, the question-mark button) keep
        // this font, which they inherit from the bar.
        bar->setFont(UiFont::make(QStringLiteral("MS Sans Serif"), 8.25));
        return bar;
    }
    case Kind::Caption:
        return new Panel3D(text, parent);
    case Kind::Swatch: {
        // Reached with Tab like the fields, chosen with Space or Enter like a button.
        auto *swatch = new Panel3D(QString(), parent);
        swatch->setFocusPolicy(Qt::StrongFocus);
        return swatch;
    }
    case Kind::Field: {
        auto *field = new QLineEdit(text, parent);
        if (placement.maxLength > 0)
            field->setMaxLength(placement.maxLength);
        return field;
    }
    case Kind::Command:
    case Kind::Toggle: {
        auto *button = new Button3D(text, parent);
        if (placement.picture != Picture::None)
            button->setPicture(picture(placement.picture));
        // Set for both kinds so that only Toggle rows, here "CdeModifier", stay down when clicked.
        button->setCheckable(placement.kind == Kind::Toggle);
        return button;
    }
    case Kind::Label: {
        auto *label = new QLabel(text, parent);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setAutoFillBackground(true);
        QPalette colours = label->palette();
        // A pale blue boxed label, so the "Efface" heading reads apart from the buttons under it.
        colours.setColor(QPalette::Window, QColor(192, 192, 255));
        colours.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(colours);
        return label;
    }
    case Kind::Picture: {
        auto *label = new QLabel(parent);
        label->setPixmap(picture(placement.picture));
        label->setAutoFillBackground(true);
        // Fills behind the pixmap with the palette's Base colour, not with the bar's Window
        // colour.
        label->setBackgroundRole(QPalette::Base);
        return label;
    }
    }
    return nullptr;
}

}

// Walks the table in order, so focus follows it. Bars get the window as parent and no geometry;
// every other row goes into the bar last seen for its Bar value.
WindowControls WindowControls::build(QWidget *window)
{
    QHash<QString, QWidget *> built;
    QWidget *bars[] = {nullptr, nullptr};
    for (const Placement &placement : placements) {
        const bool isBar = placement.kind == Kind::Bar;
        // bars[] starts null and is filled only when a bar row is met, so each bar row must come
        // before every control on it or that control would get no parent.
        QWidget *widget = make(placement, isBar ? window : bars[int(placement.bar)]);
        const QString name = QLatin1String(placement.name);
        widget->setObjectName(name);
        widget->setToolTip(QString::fromUtf8(placement.tip));
        // A points value of 0 leaves the font inherited from the bar or set by make.
        if (placement.points > 0)
            widget->setFont(UiFont::make(QStringLiteral("Tahoma"), placement.points, placement.bold));
        if (isBar)
            bars[int(placement.bar)] = widget;
        else
            widget->setGeometry(Twips::toPixels(
                    QRect(placement.left, placement.top, placement.width, placement.height)));
        // Keyed by object name; a second row with the same name would replace the first in this
        // hash, and only the later one could be looked up.
        built.insert(name, widget);
    }

    // Casts the named widget to the member's own pointer type. A missing name or a widget of
    // another type gives null, for example asking for a Button3D under "Label1", which is a
    // QLabel. Q_ASSERT stops on that only in debug builds.
    const auto get = [&built](auto *&member, const char *name) {
        member = qobject_cast<std::remove_reference_t<decltype(member)>>(built.value(QLatin1String(name)));
        Q_ASSERT(member);
    };
    WindowControls controls;
    get(controls.toolbar, "SSPanel1");
    get(controls.carPicture, "voiture");
    get(controls.prefixField, "Text1");
    get(controls.startField, "Text3");
    get(controls.framesField, "Text4");
    get(controls.widthField, "Text2");
    get(controls.colorSwatch, "Echant");
    get(controls.buttonBar, "SSPanel2");
    get(controls.imageButton, "Command4");
    get(controls.eraseLabel, "Label1");
    get(controls.eraseLastButton, "Command3");
    get(controls.eraseAllButton, "Command1");
    get(controls.openButton, "CdeOuvrir");
    get(controls.saveButton, "CdeEnregistrer");
    get(controls.testButton, "Command5");
    get(controls.goButton, "Command2");
    get(controls.aboutButton, "Bouton");
    get(controls.quitButton, "CdeQuit");
    get(controls.animationButton, "CdeAnimation");
    get(controls.editButton, "CdeModifier");
    get(controls.placeButton, "CdeCaler");
    get(controls.legsButton, "CdeEtapes");
    return controls;
}

// Takes the furthest right edge of the toolbar rows and the furthest bottom edge of the button bar
// rows, skipping the bar rows. With this table the width comes from "Echant", 10905 + 645 = 11550,
// and the height from "CdeEtapes", 7050 + 400 = 7450. QSize starts at -1 by -1, so std::max
// replaces both with the first edge it meets.
QSize WindowControls::reach()
{
    QSize reach;
    for (const Placement &placement : placements) {
        if (placement.kind == Kind::Bar)
            continue;
        if (placement.bar == Bar::Toolbar)
            reach.setWidth(std::max(reach.width(), placement.left + placement.width));
        else
            reach.setHeight(std::max(reach.height(), placement.top + placement.height));
    }
    return reach;
}

// The start and frames fields are left empty when the setting has no value; the width is always
// written as a number.
void WindowControls::showSettings(const RouteDocument::Settings &settings) const
{
    prefixField->setText(settings.prefix);
    const auto text = [](const std::optional<int> &number) { return number ? QString::number(*number) : QString(); };
    startField->setText(text(settings.start));
    framesField->setText(text(settings.frames));
    widthField->setText(QString::number(settings.width));
    colorSwatch->setBackColor(settings.color);
}

// The erase label and the car picture are left as they are.
void WindowControls::enableInputs(bool enabled) const
{
    for (QWidget *input : std::initializer_list<QWidget *>{
                 prefixField, widthField, startField, framesField, colorSwatch, eraseAllButton, goButton,
                 eraseLastButton, imageButton, openButton, saveButton, testButton, animationButton,
                 aboutButton, editButton, placeButton, legsButton})
        input->setEnabled(enabled);
}
