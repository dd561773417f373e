/*
 * Builds a fixed-size about dialog whose controls are laid out in twips and turned into pixels by
 * Twips::toPixels, then centres it on a screen. The constructor sets the window's colours, font
 * and size. It then calls buildControls to create two pictures, two framed captions and the Ok
 * button. centreOnScreen comes last because it needs the fixed size to find the centre.
 */
#include "app/AboutBox.h"

#include "platform/Twips.h"
#include "widgets/UiFont.h"
#include "resources/BuiltInPictures.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

const QColor lightGrey(224, 224, 224);

// Names a control and places it from a rectangle in twips. It returns the same pointer, so a
// control can be created, placed and stored in one expression.
template<typename Control>
Control *placed(Control *control, const char *name, const QRect &twips)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(Twips::toPixels(twips));
    return control;
}

// A caption: a placed label with its own font, its text centred inside a plain box frame.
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

AboutBox::AboutBox(QWidget *parent)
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
    // The rectangle starts at the origin, so only its converted width and height are used.
    setFixedSize(Twips::toPixels(QRect(0, 0, 3435, 3420)).size());

    buildControls();
    centreOnScreen();
}

void AboutBox::buildControls()
{
    roadPicture = placed(new QLabel(this), "Image2", QRect(90, 90, 3225, 1785));
    roadPicture->setPixmap(BuiltInPictures::about());
    roadPicture->setScaledContents(true);

    versionLabel = caption(this, "Etiquette1", QStringLiteral("Corvelin Version 1.0"),
                         QRect(90, 1950, 3225, 420), UiFont::make(QStringLiteral("Tahoma"), 12, true));
    authorLabel = caption(this, "Label1", QStringLiteral("Auteur Falquin"), QRect(90, 2430, 3225, 270),
                     UiFont::make(QStringLiteral("Tahoma"), 8.25));

    carPicture = placed(new QLabel(this), "Image1", QRect(500, 2700, 705, 600));
    carPicture->setPixmap(BuiltInPictures::car());

    okButton = placed(new QPushButton(QStringLiteral("&Ok"), this), "Commande1",
                       QRect(1380, 2820, 1155, 435));
    QPalette buttonColours = okButton->palette();
    buttonColours.setColor(QPalette::Button, QColor(166, 202, 240));
    buttonColours.setColor(QPalette::ButtonText, Qt::black);
    okButton->setPalette(buttonColours);
    okButton->setDefault(true);
    // With default set and focus given, Enter presses Ok, and clicked is wired to accept, which
    // ends the box.
    okButton->setFocus();
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::centreOnScreen()
{
    // The screen the main window is on; without one, the screen this box would open on.
    const QWidget *owner = parentWidget() ? parentWidget() : this;
    const QRect screen = owner->screen()->geometry();
    // Centre from the screen geometry and the fixed size. For example, a 1920-pixel-wide screen at
    // x 0 and a 230-pixel-wide box give x = (1920 − 230) / 2 = 845.
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
}
