#include "app/AnimationDialog.h"

#include "app/CameraGroup.h"
#include "app/GuideWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QJsonDocument>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString animationSetting = QStringLiteral("animation");
const QString settingsOwner = QStringLiteral("Corvelin");

template<typename Choice>
QComboBox *choices(const QList<QPair<QString, Choice>> &items, Choice current, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (const auto &item : items) {
        box->addItem(item.first, int(item.second));
        if (item.second == current)
            box->setCurrentIndex(box->count() - 1);
    }
    return box;
}

template<typename Choice>
Choice chosen(const QComboBox *box)
{
    return Choice(box->currentData().toInt());
}

QSpinBox *number(int low, int high, int value, const QString &suffix, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

}

AnimationDialog::AnimationDialog(const AnimationOptions &options, bool timed, QWidget *parent)
    : QDialog(parent)
{
    using Options = AnimationOptions;
    setObjectName(QStringLiteral("AnimationDialog"));
    setWindowTitle(QStringLiteral("Animation"));

    m_growth = choices<Options::Growth>(
            {{QStringLiteral("Par points, un segment entier à la fois"), Options::Growth::Points},
             {QStringLiteral("Continu, le trait avance"), Options::Growth::Smooth}},
            options.growth, this);
    m_pace = choices<Options::Pace>(
            {{QStringLiteral("« Frames » images par segment"), Options::Pace::Segment},
             {QStringLiteral("Vitesse constante sur tout le trajet"), Options::Pace::Speed}},
            options.pace, this);
    // Only a route whose every point has its time (a GPS track) moves as it was ridden.
    if (timed) {
        m_pace->addItem(QStringLiteral("Au temps de la trace GPS (les arrêts compris)"), int(Options::Pace::Time));
        if (options.pace == Options::Pace::Time)
            m_pace->setCurrentIndex(m_pace->count() - 1);
    }
    const QString frames = QStringLiteral(" images");
    m_holdStart = number(0, Options::maxHold, options.holdStart, frames, this);
    m_holdEnd = number(0, Options::maxHold, options.holdEnd, frames, this);
    m_marker = choices<Options::Marker>({{QStringLiteral("Aucun"), Options::Marker::None},
                                         {QStringLiteral("Voiture"), Options::Marker::Car}},
                                        options.marker, this);
    m_fps = number(Options::minFps, Options::maxFps, options.fps, QStringLiteral(" images/s"), this);
    m_output = choices<Output::Kind>(
            {{QStringLiteral("Images BMP, sans compression"), Output::Kind::Bmp},
             {QStringLiteral("Images PNG"), Output::Kind::Png},
             {QStringLiteral("Images PNG transparentes, sans la carte (le trait et la voiture)"), Output::Kind::Overlay},
             {QStringLiteral("Vidéo MP4 (H.264)"), Output::Kind::Mp4},
             {QStringLiteral("Vidéo MOV transparente, sans la carte (ProRes 4444)"),
              Output::Kind::Mov}},
            options.output, this);
    m_growth->setObjectName(QStringLiteral("growth"));
    m_pace->setObjectName(QStringLiteral("pace"));
    m_holdStart->setObjectName(QStringLiteral("holdStart"));
    m_holdEnd->setObjectName(QStringLiteral("holdEnd"));
    m_marker->setObjectName(QStringLiteral("marker"));
    m_fps->setObjectName(QStringLiteral("fps"));
    m_output->setObjectName(QStringLiteral("output"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tracé :"), m_growth);
    form->addRow(QStringLiteral("Allure :"), m_pace);
    form->addRow(QStringLiteral("Pause au début :"), m_holdStart);
    form->addRow(QStringLiteral("Pause à la fin :"), m_holdEnd);
    form->addRow(QStringLiteral("En tête du trait :"), m_marker);
    form->addRow(QStringLiteral("Cadence du test et des vidéos :"), m_fps);
    form->addRow(QStringLiteral("Écrire :"), m_output);

    m_camera = new CameraGroup(options.camera, this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A size being typed that no frame can have keeps the dialog open.
    connect(m_camera, &CameraGroup::validityChanged, buttons->button(QDialogButtonBox::Ok), &QWidget::setEnabled);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_camera);
    layout->addWidget(buttons);

    connect(m_growth, &QComboBox::currentIndexChanged, this, &AnimationDialog::choicesChanged);
    connect(m_output, &QComboBox::currentIndexChanged, this, &AnimationDialog::choicesChanged);
    choicesChanged();
    GuideWindow::offerIn(this, [this] {
        return m_camera->isAncestorOf(focusWidget()) ? GuideWindow::cameraPart : GuideWindow::animationPart;
    });
}

AnimationOptions AnimationDialog::options() const
{
    AnimationOptions options;
    options.growth = chosen<AnimationOptions::Growth>(m_growth);
    options.pace = chosen<AnimationOptions::Pace>(m_pace);
    options.holdStart = m_holdStart->value();
    options.holdEnd = m_holdEnd->value();
    options.marker = chosen<AnimationOptions::Marker>(m_marker);
    options.fps = m_fps->value();
    options.output = chosen<Output::Kind>(m_output);
    options.camera = m_camera->options();
    return options;
}

void AnimationDialog::choicesChanged()
{
    // The pace only matters to continuous growth; the rate to it and to videos.
    const bool smooth = chosen<AnimationOptions::Growth>(m_growth) == AnimationOptions::Growth::Smooth;
    m_pace->setEnabled(smooth);
    m_fps->setEnabled(smooth || Output::isVideo(chosen<Output::Kind>(m_output)));
}

AnimationOptions AnimationDialog::remembered()
{
    const QSettings settings(settingsOwner, settingsOwner);
    const QByteArray remembered = settings.value(animationSetting).toByteArray();
    AnimationOptions options = AnimationOptions::fromJson(QJsonDocument::fromJson(remembered).object(), nullptr)
                                       .value_or(AnimationOptions());
    // A new route has no times to pace it by.
    if (options.pace == AnimationOptions::Pace::Time)
        options.pace = AnimationOptions::Pace::Speed;
    return options;
}

void AnimationDialog::remember(const AnimationOptions &options)
{
    QSettings settings(settingsOwner, settingsOwner);
    settings.setValue(animationSetting, QJsonDocument(options.toJson()).toJson(QJsonDocument::Compact));
}
