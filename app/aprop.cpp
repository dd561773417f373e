/*
 * Builds the about box: a fixed-size dialog whose picture, captions and Ok button are placed in
 * twips and converted to pixels. The constructor sets the window, its palette and its size, then
 * builds the controls and centres the box. Centring must come after setFixedSize, because it reads
 * width() and height().
 */
#include "app/aprop.h"

#include "platform/Twips.h"
#include "platform/UiFont.h"
#include "resources/BuiltInPictures.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

const QColor lightGrey(224, 224, 224);

// Names a control and places it at twips converted to pixels, returning the same pointer so that
// the creation and the placing fit in one expression.
template<typename Control>
Control *placed(Control *control, const char *name, const QRect &twips)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(Twips::toPixels(twips));
    return control;
}

// A centred, boxed text line in its own font, placed like the other controls.
QLabel *caption(QWidget *parent, const char *name, const QString &text, const QRect &twips,
                const QFont &font)
{
    QLabel *label = placed(new QLabel(text, parent), name, twips);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

}

aprop::aprop(QWidget *parent)
    // A title bar without close, minimise or maximise buttons: only Ok ends the box.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("aprop"));
    setWindowTitle(QStringLiteral("A propos de Corvelin"));
    setWindowIcon(BuiltInPictures::truckIcon());
    setFont(UiFont::make(QStringLiteral("MS Sans Serif"), 8.25, true));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, lightGrey);
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    // Fixes the box at 3435 by 3420 twips, so the user cannot resize it.
    setFixedSize(Twips::toPixels(QRect(0, 0, 3435, 3420)).size());

    buildControls();
    centreOnScreen();
}

void aprop::buildControls()
{
    Image2 = placed(new QLabel(this), "Image2", QRect(90, 90, 3225, 1785));
    Image2->setPixmap(BuiltInPictures::about());
    // Stretches the picture to fill its 3225 by 1785 twips area, whatever the pixmap's own size.
    Image2->setScaledContents(true);

    Etiquette1 = caption(this, "Etiquette1", QStringLiteral("Corvelin Version 1.0"),
                         QRect(90, 1950, 3225, 420), UiFont::make(QStringLiteral("Tahoma"), 12, true));
    Label1 = caption(this, "Label1", QStringLiteral("Auteur Falquin"), QRect(90, 2430, 3225, 270),
                     UiFont::make(QStringLiteral("Tahoma"), 8.25));

    Image1 = placed(new QLabel(this), "Image1", QRect(500, 2700, 705, 600));
    Image1->setPixmap(BuiltInPictures::car());

    Commande1 = placed(new QPushButton(QStringLiteral("&Ok"), this), "Commande1",
                       QRect(1380, 2820, 1155, 435));
    QPalette buttonColours = Commande1->palette();
    buttonColours.setColor(QPalette::Button, QColor(166, 202, 240));
    buttonColours.setColor(QPalette::ButtonText, Qt::black);
    Commande1->setPalette(buttonColours);
    // Being the default button lets Enter close the box as well as a click.
    Commande1->setDefault(true);
    Commande1->setFocus();
    connect(Commande1, &QPushButton::clicked, this, &QDialog::accept);
}

void aprop::centreOnScreen()
{
    // The screen the main window is on; without one, the screen this box would open on.
    const QWidget *owner = parentWidget() ? parentWidget() : this;
    const QRect screen = owner->screen()->geometry();
    // Centres the box on that screen's full geometry. For a screen at x 0 that is 1920 pixels wide
    // and a box 229 pixels wide, the left edge is (1920 - 229) / 2 = 845.
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
}
