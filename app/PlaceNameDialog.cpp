/*
 * Edits a copy of a RouteLabel in a form: the text, the side of the point, the letter size as a
 * percentage of the frame's height, and the letter and halo colours. The colour buttons write
 * their choices straight into that copy. label() then adds the fields' values to it. OK is enabled
 * only while the trimmed text is not empty.
 */
#include "app/PlaceNameDialog.h"

#include "widgets/Services.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

namespace {

// The sides, in the order of RouteLabel::Side.
const char *const sideTexts[] = {"À l'écart du trait", "À gauche", "À droite", "Au-dessus", "Au-dessous"};

}

PlaceNameDialog::PlaceNameDialog(const RouteLabel &label, Services &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_label(label)
    , m_text(new QLineEdit(label.text, this))
    , m_side(new QComboBox(this))
    , m_size(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("PlaceNameDialog"));
    setWindowTitle(QStringLiteral("Nommer le lieu"));
    m_text->setObjectName(QStringLiteral("PlaceNameText"));
    // The text can never be typed longer than a route label allows.
    m_text->setMaxLength(RouteLabel::maxText);
    m_side->setObjectName(QStringLiteral("PlaceNameSide"));
    for (const char *text : sideTexts)
        m_side->addItem(QString::fromUtf8(text));
    // The side enum is cast to a combo index, so sideTexts must keep RouteLabel::Side's order.
    m_side->setCurrentIndex(int(label.side));
    // In hundredths of the frame's height, as a user reads a share.
    m_size->setObjectName(QStringLiteral("PlaceNameSize"));
    // A French locale makes the field read and show a decimal comma, whatever the system's locale.
    m_size->setLocale(QLocale(QLocale::French, QLocale::France));
    // Sizes are fractions of the height, so the range and the value are both multiplied by 100 for
    // the field.
    m_size->setRange(RouteLabel::minSize * 100, RouteLabel::maxSize * 100);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    m_size->setSuffix(QStringLiteral(" % de la hauteur"));
    m_size->setValue(label.size * 100);
    // The value the field really shows, rounded to one decimal. A stored size of 0.0333 shows as
    // 3.3; without this, label() would write it back as 0.033.
    m_shownSize = m_size->value();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("PlaceNameOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    const auto allowOk = [this] { m_ok->setEnabled(!m_text->text().trimmed().isEmpty()); };
    connect(m_text, &QLineEdit::textChanged, this, allowOk);
    // Called once here so OK starts off disabled when the label's text is blank.
    allowOk();

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Nom :"), m_text);
    form->addRow(QStringLiteral("Place :"), m_side);
    form->addRow(QStringLiteral("Taille des lettres :"), m_size);
    // The reference is to m_label's field, not the constructor's argument, so a colour chosen here
    // lands in the copy that label() returns.
    form->addRow(QStringLiteral("Couleur des lettres :"),
                 colorButton(m_label.color, QStringLiteral("PlaceNameColor"), QStringLiteral("Couleur des lettres")));
    form->addRow(QStringLiteral("Couleur du liseré :"),
                 colorButton(m_label.halo, QStringLiteral("PlaceNameHalo"), QStringLiteral("Couleur du liseré")));
    form->addRow(buttons);
}

QPushButton *PlaceNameDialog::colorButton(QColor &colour, const QString &name, const QString &title)
{
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    // The button never becomes the dialog's default, so Enter keeps going to OK after a colour is
    // picked.
    button->setAutoDefault(false);
    showColor(button, colour);
    // The lambda holds a reference to a field of m_label. That field lives as long as the dialog,
    // which owns the button.
    connect(button, &QPushButton::clicked, this, [this, button, &colour, title] {
        // As route files keep them: opaque.
        QColor chosen = m_services.chooseColor(colour, title);
        // Whatever alpha the chooser returns, the stored colour is always opaque.
        chosen.setAlpha(255);
        colour = chosen;
        showColor(button, colour);
    });
    return button;
}

void PlaceNameDialog::showColor(QPushButton *button, const QColor &colour)
{
    // A 40 × 14 swatch filled with the colour, beside its #rrggbb name as text.
    QPixmap swatch(40, 14);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
    button->setText(colour.name());
}

RouteLabel PlaceNameDialog::label() const
{
    RouteLabel label = m_label;
    label.text = m_text->text().trimmed();
    label.side = RouteLabel::Side(m_side->currentIndex());
    // The field shows tenths of a hundredth: a size left alone stays as it was.
    if (m_size->value() != m_shownSize)
        label.size = std::round(m_size->value() * 10) / 1000;
    return label;
}
