/*
 * Edits CameraOptions in a group box: an editable size box, a mode choice, zoom settings, overview
 * and smoothing lengths, and a background colour button. Changes that affect which fields apply
 * run choicesChanged. It enables fields, emits validityChanged with whether the typed size parses,
 * then emits lengthChanged, and the ease field also emits lengthChanged directly. options() reads
 * the fields back, turning an unparsable size into an empty one and taking the colour from
 * m_backgroundColor rather than from a field.
 */
#include "app/CameraGroup.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const QString mapSize = QStringLiteral("Taille de la carte");
const QSize presets[] = {{1920, 1080}, {3840, 2160}, {1080, 1920}, {1080, 1080}};

// An empty size stands for the map's own size and shows as that item's text; any other size shows
// as width × height.
QString shown(const QSize &size)
{
    return size.isEmpty() ? mapSize : QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

// "1920 × 1080", "1920x1080" or "1920 1080" as typed; nothing for a size a frame cannot have.
std::optional<QSize> typedSize(const QString &text)
{
    if (text == mapSize)
        return QSize();
    QString compact = text;
    // '×' and 'X' become 'x', then spaces collapse, " x " closes up and a lone space becomes x. So
    // "1920 × 1080" becomes "1920 x 1080" and then "1920x1080", and "1920 1080" becomes
    // "1920x1080".
    compact.replace(QChar(0x00D7), QLatin1Char('x')).replace(QLatin1Char('X'), QLatin1Char('x'));
    compact = compact.simplified().replace(QStringLiteral(" x "), QStringLiteral("x"))
                      .replace(QLatin1Char(' '), QLatin1Char('x'));
    const std::optional<QSize> size = CameraOptions::sizeFromText(compact);
    // A parsed size with a side of zero or less is refused, so only the map-size text can yield an
    // empty size.
    if (!size || size->isEmpty())
        return std::nullopt;
    return size;
}

QDoubleSpinBox *decimal(double low, double high, double step, double value, const QString &suffix,
                        QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    // French decimals, as the dialog's fields in seconds show them.
    box->setLocale(QLocale(QLocale::French, QLocale::France));
    box->setRange(low, high);
    box->setDecimals(2);
    box->setSingleStep(step);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

}

CameraGroup::CameraGroup(const CameraOptions &options, QWidget *parent)
    : QGroupBox(QStringLiteral("Cadrage"), parent)
    , m_backgroundColor(options.background)
{
    m_size = new QComboBox(this);
    m_size->setEditable(true);
    m_size->setInsertPolicy(QComboBox::NoInsert);
    m_size->addItem(mapSize);
    for (const QSize &size : presets)
        m_size->addItem(shown(size));
    m_size->setEditText(shown(options.size));
    // The validator only limits the shape while typing: the map-size text, or up to four digits,
    // an optional separator and up to four more digits. typedSize still decides whether the size
    // can be used.
    m_size->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("%1|[0-9]{0,4} ?[x×X]? ?[0-9]{0,4}").arg(mapSize)), m_size));
    m_size->setToolTip(QStringLiteral("Largeur × hauteur des images, de %1 à %2 pixels de côté")
                               .arg(CameraOptions::minSide).arg(CameraOptions::maxSide));

    m_mode = new QComboBox(this);
    m_mode->addItem(QStringLiteral("Toute la carte"), int(CameraOptions::Mode::Whole));
    m_mode->addItem(QStringLiteral("Tout le trajet"), int(CameraOptions::Mode::Route));
    m_mode->addItem(QStringLiteral("Suivre la tête du trait"), int(CameraOptions::Mode::Follow));
    m_mode->setCurrentIndex(m_mode->findData(int(options.mode)));

    const QString times = QStringLiteral(" ×");
    m_zoom = decimal(CameraOptions::minZoom, CameraOptions::maxZoom, 0.05, options.zoom, times, this);
    m_automaticZoom = new QCheckBox(QStringLiteral("Automatique"), this);
    m_automaticZoom->setChecked(options.automaticZoom);
    m_automaticZoom->setToolTip(QStringLiteral("Le zoom suit l'allure de la tête du trait : "
                                               "proche quand elle va lentement, éloigné quand elle va vite"));
    // The closest zoom is never below the farthest: each bounds the other.
    m_autoLow = decimal(CameraOptions::minZoom, options.autoZoom.high, 0.05, options.autoZoom.low, times, this);
    m_autoHigh = decimal(options.autoZoom.low, CameraOptions::maxZoom, 0.05, options.autoZoom.high, times, this);
    m_screenSpeed = decimal(CameraOptions::minScreenSpeed, CameraOptions::maxScreenSpeed, 0.05,
                            options.autoZoom.screenSpeed, QStringLiteral(" image/s"), this);
    m_screenSpeed->setToolTip(QStringLiteral("La plus grande vitesse de la tête du trait dans l'image, "
                                             "en largeurs d'image par seconde"));
    m_overview = new QCheckBox(QStringLiteral("Commencer et finir sur tout le trajet"), this);
    m_overview->setChecked(options.overview);
    const QString seconds = QStringLiteral(" s");
    m_ease = decimal(0, CameraOptions::maxSeconds, 0.5, options.ease, seconds, this);
    m_smoothing = decimal(0, CameraOptions::maxSeconds, 0.5, options.smoothing, seconds, this);
    m_background = new QPushButton(this);
    showBackground();

    m_size->setObjectName(QStringLiteral("size"));
    m_mode->setObjectName(QStringLiteral("mode"));
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_automaticZoom->setObjectName(QStringLiteral("automaticZoom"));
    m_autoLow->setObjectName(QStringLiteral("min"));
    m_autoHigh->setObjectName(QStringLiteral("max"));
    m_screenSpeed->setObjectName(QStringLiteral("screenSpeed"));
    m_overview->setObjectName(QStringLiteral("overview"));
    m_ease->setObjectName(QStringLiteral("ease"));
    m_smoothing->setObjectName(QStringLiteral("smoothing"));
    m_background->setObjectName(QStringLiteral("background"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Taille des images :"), m_size);
    form->addRow(QStringLiteral("Montrer :"), m_mode);
    auto *zoomRow = new QHBoxLayout;
    zoomRow->addWidget(m_zoom, 1);
    zoomRow->addWidget(m_automaticZoom);
    form->addRow(QStringLiteral("Zoom en suivant :"), zoomRow);
    form->addRow(QStringLiteral("Zoom le plus éloigné :"), m_autoLow);
    form->addRow(QStringLiteral("Zoom le plus proche :"), m_autoHigh);
    form->addRow(QStringLiteral("Vitesse dans l'image :"), m_screenSpeed);
    form->addRow(QString(), m_overview);
    form->addRow(QStringLiteral("Durée du zoom :"), m_ease);
    form->addRow(QStringLiteral("Lissage du mouvement :"), m_smoothing);
    form->addRow(QStringLiteral("Fond hors de la carte :"), m_background);

    connect(m_size, &QComboBox::currentTextChanged, this, &CameraGroup::choicesChanged);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &CameraGroup::choicesChanged);
    connect(m_overview, &QCheckBox::toggled, this, &CameraGroup::choicesChanged);
    connect(m_automaticZoom, &QCheckBox::toggled, this, &CameraGroup::choicesChanged);
    // Each bound then follows the other's value as it changes. For example, raising the farthest
    // zoom to 2 makes 2 the least the closest zoom can take.
    connect(m_autoLow, &QDoubleSpinBox::valueChanged, m_autoHigh, &QDoubleSpinBox::setMinimum);
    connect(m_autoHigh, &QDoubleSpinBox::valueChanged, m_autoLow, &QDoubleSpinBox::setMaximum);
    // Only the ease length reaches lengthChanged directly; the other changes reach it through
    // choicesChanged.
    connect(m_ease, &QDoubleSpinBox::valueChanged, this, &CameraGroup::lengthChanged);
    connect(m_background, &QPushButton::clicked, this, &CameraGroup::chooseBackground);
    // Sets the starting enabled states from the options.
    choicesChanged();
}

bool CameraGroup::valid() const
{
    // Valid when the text is the map-size item or parses to a non-empty size.
    return typedSize(m_size->currentText()).has_value();
}

CameraOptions CameraGroup::options() const
{
    CameraOptions options;
    // A size that doesn't parse falls back to an empty size, the same value as the map's size.
    options.size = typedSize(m_size->currentText()).value_or(QSize());
    options.mode = CameraOptions::Mode(m_mode->currentData().toInt());
    options.zoom = m_zoom->value();
    options.automaticZoom = m_automaticZoom->isChecked();
    options.autoZoom = {m_autoLow->value(), m_autoHigh->value(), m_screenSpeed->value()};
    options.overview = m_overview->isChecked();
    options.ease = m_ease->value();
    options.smoothing = m_smoothing->value();
    options.background = m_backgroundColor.rgb();
    return options;
}

void CameraGroup::choicesChanged()
{
    // At the map's size the camera shows the picture as it is; the zoom, the overview
    // and the smoothing belong to a camera that follows.
    const std::optional<QSize> size = typedSize(m_size->currentText());
    // framed is true for text that doesn't parse, so the fields stay enabled while a size is half
    // typed; only the map-size item disables them.
    const bool framed = !size || !size->isEmpty();
    const bool follows = framed && CameraOptions::Mode(m_mode->currentData().toInt()) == CameraOptions::Mode::Follow;
    m_mode->setEnabled(framed);
    const bool automatic = m_automaticZoom->isChecked();
    m_zoom->setEnabled(follows && !automatic);
    m_automaticZoom->setEnabled(follows);
    for (QDoubleSpinBox *setting : {m_autoLow, m_autoHigh, m_screenSpeed})
        setting->setEnabled(follows && automatic);
    m_overview->setEnabled(follows);
    m_ease->setEnabled(follows && m_overview->isChecked());
    m_smoothing->setEnabled(follows);
    m_background->setEnabled(framed);
    // validityChanged is false while the text doesn't parse. lengthChanged follows every choice
    // change, so the dialog's total is recomputed.
    emit validityChanged(size.has_value());
    emit lengthChanged();
}

void CameraGroup::chooseBackground()
{
    // An invalid colour means the colour dialog was cancelled, so the old colour stays.
    const QColor chosen = QColorDialog::getColor(m_backgroundColor, this, QStringLiteral("Fond hors de la carte"));
    if (chosen.isValid()) {
        m_backgroundColor = chosen;
        showBackground();
    }
}

void CameraGroup::showBackground()
{
    // Shows the colour as upper-case #RRGGBB text beside a 16-pixel swatch of it.
    m_background->setText(m_backgroundColor.name(QColor::HexRgb).toUpper());
    QPixmap swatch(16, 16);
    swatch.fill(m_backgroundColor);
    m_background->setIcon(QIcon(swatch));
}
