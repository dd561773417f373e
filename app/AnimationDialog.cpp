/*
 * Edits AnimationOptions through a form of choice boxes, spin boxes and a CameraGroup, and
 * options() turns the fields back into options whenever asked. The constructor builds the fields
 * from the given options and wires every choice to choicesChanged. That method enables or hides
 * fields and ends by calling updateTotal, while plain value fields call updateTotal directly. The
 * total length stays hidden and blank until showLengthFor supplies a Plan callback and the
 * "Frames" value; after that, each change recomputes the frame count through that Plan. Lengths in
 * seconds are read back through secondsIn against m_original, so an untouched field gives back the
 * stored value exactly. remembered and remember keep the options as compact JSON in QSettings.
 */
#include "app/AnimationDialog.h"

#include "app/CameraGroup.h"
#include "app/GuideWindow.h"
#include "app/RunProgress.h"
#include "sequence/FramePlan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString animationSetting = QStringLiteral("animation");
const QString settingsOwner = QStringLiteral("Corvelin");
// Pace "segment", as "Frames" makes it and as a length in seconds does.
const QString segmentsByFrames = QStringLiteral("« Frames » images par segment");
const QString segmentsBySeconds = QStringLiteral("Le même temps pour chaque segment");

// Each item stores its choice as int item data, and the item equal to current becomes selected. If
// none matches, the first item added stays current.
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

// Casts the selected item's int data back to the enum; it relies on choices having stored every
// item as int(choice).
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

// French locale, so decimals show with a comma. Two decimals is the precision that secondsIn
// compares against.
QDoubleSpinBox *seconds(double low, double high, double value, QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setLocale(QLocale(QLocale::French, QLocale::France));
    box->setDecimals(2);
    box->setRange(low, high);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" s"));
    return box;
}

// The field's value; original instead while the field still shows it, so that a
// length read with more decimals than the field has comes back unchanged.
double secondsIn(const QDoubleSpinBox *field, const std::optional<double> &original)
{
    // With two decimals the step is 0.01. An original of 3.14159 shows as 3.14, and |3.14 −
    // 3.14159| = 0.00159 ≤ 0.005, so 3.14159 is returned. A field moved to 3.15 differs by more
    // than half a step and returns 3.15.
    const double step = std::pow(10.0, -field->decimals());
    return original && std::abs(field->value() - *original) <= step * 0.5000001 ? *original : field->value();
}

// Fields side by side on one row of the form.
QWidget *row(const QList<QWidget *> &fields, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *field : fields)
        layout->addWidget(field);
    layout->addStretch();
    return holder;
}

// What the unit choices hold.
enum Unit { Frames, Seconds };

// A hold of that many seconds in frames at the rate.
int framesOf(double seconds, int fps)
{
    // Rounds to the nearest frame in 64 bits, caps at maxHold, then narrows to int. For example,
    // 2.5 s at 25 fps gives 62.5, which llround turns into 63.
    return int(std::min<qint64>(AnimationOptions::maxHold, std::llround(seconds * fps)));
}

}

// None when RoutePoint::timesOf finds no times at all. Otherwise InOrder when
// AnimationOptions::timingProblem reports nothing, and GoBack when it reports a problem.
AnimationDialog::Times AnimationDialog::timesOf(const QList<RoutePoint> &points)
{
    if (RoutePoint::timesOf(points).isEmpty())
        return Times::None;
    return AnimationOptions::timingProblem(points).isEmpty() ? Times::InOrder : Times::GoBack;
}

AnimationDialog::AnimationDialog(const AnimationOptions &options, Times times, QWidget *parent)
    : QDialog(parent)
    , m_original(options)
{
    // Only in-order times offer pace Time and the pause-limit row.
    const bool timed = times == Times::InOrder;
    using Options = AnimationOptions;
    setObjectName(QStringLiteral("AnimationDialog"));
    setWindowTitle(QStringLiteral("Animation"));

    m_growth = choices<Options::Growth>(
            {{QStringLiteral("Par points, un segment entier à la fois"), Options::Growth::Points},
             {QStringLiteral("Continu, le trait avance"), Options::Growth::Smooth}},
            options.growth, this);
    m_pace = choices<Options::Pace>(
            {{segmentsByFrames, Options::Pace::Segment},
             {QStringLiteral("Vitesse constante sur tout le trajet"), Options::Pace::Speed}},
            options.pace, this);
    // Only a route whose every point has its time (a GPS track) moves as it was ridden.
    if (timed) {
        // Added after choices(), so it exists only for timed routes. choices() could only select
        // among its own items, so the selection of Time is made here.
        m_pace->addItem(QStringLiteral("Au temps de la trace GPS (les arrêts compris)"), int(Options::Pace::Time));
        if (options.pace == Options::Pace::Time)
            m_pace->setCurrentIndex(m_pace->count() - 1);
    }
    // The unit box follows whether the options hold a duration. When they don't, the duration
    // field still starts at 10 s, ready for a switch to seconds.
    m_lengthUnit = choices<int>({{QStringLiteral("« Frames » images par point"), Frames},
                                 {QStringLiteral("En secondes"), Seconds}},
                                options.duration ? Seconds : Frames, this);
    m_duration = seconds(0.01, Options::maxDuration, options.duration.value_or(10), this);
    m_holdStart = makeHold("holdStart", options.holdStart, options.holdStartSeconds, options.fps);
    m_holdEnd = makeHold("holdEnd", options.holdEnd, options.holdEndSeconds, options.fps);
    m_pauseLimited = new QCheckBox(QStringLiteral("Pauses limitées à"), this);
    m_pauseLimited->setChecked(options.maxPause.has_value());
    m_pauseLimited->setToolTip(QStringLiteral("Un arrêt ou un trou dans l'enregistrement de la trace ne dure pas "
                                              "plus que ce temps en plus du trajet lui-même"));
    // Without a limit the field starts at 5 s; the checkbox, not this field, says whether a limit
    // applies.
    m_maxPause = seconds(0.01, 86400, options.maxPause.value_or(5), this);
    // Hidden until showLengthFor, because no total can be computed without the route's plan.
    m_total = new QLabel(this);
    m_total->hide();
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
    m_lengthUnit->setObjectName(QStringLiteral("lengthUnit"));
    m_duration->setObjectName(QStringLiteral("duration"));
    m_pauseLimited->setObjectName(QStringLiteral("pauseLimited"));
    m_maxPause->setObjectName(QStringLiteral("maxPause"));
    m_total->setObjectName(QStringLiteral("totalLength"));
    m_marker->setObjectName(QStringLiteral("marker"));
    m_fps->setObjectName(QStringLiteral("fps"));
    m_output->setObjectName(QStringLiteral("output"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tracé :"), m_growth);
    form->addRow(QStringLiteral("Allure :"), m_pace);
    // Said here as the window and the command line say it when it happens.
    if (times == Times::GoBack) {
        auto *goBack = new QLabel(QStringLiteral("Les heures des points du trajet reculent : son allure « au temps "
                                                 "de la trace » devient la vitesse constante."),
                                  this);
        goBack->setObjectName(QStringLiteral("timesGoBack"));
        goBack->setWordWrap(true);
        form->addRow(goBack);
    }
    form->addRow(QStringLiteral("Durée du tracé :"), row({m_lengthUnit, m_duration}, this));
    form->addRow(QStringLiteral("Arrêts de la trace :"), row({m_pauseLimited, m_maxPause}, this));
    // A route without times has no stops to limit.
    form->setRowVisible(form->rowCount() - 1, timed);
    form->addRow(QStringLiteral("Pause au début :"),
                 row({m_holdStart.frames, m_holdStart.seconds, m_holdStart.unit}, this));
    form->addRow(QStringLiteral("Pause à la fin :"), row({m_holdEnd.frames, m_holdEnd.seconds, m_holdEnd.unit}, this));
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
    layout->addWidget(m_total);
    layout->addWidget(buttons);

    // Choices that change which fields apply go through choicesChanged, which ends by updating the
    // total. Value fields only update the total.
    for (QComboBox *choice : {m_growth, m_pace, m_output, m_lengthUnit, m_holdStart.unit, m_holdEnd.unit})
        connect(choice, &QComboBox::currentIndexChanged, this, &AnimationDialog::choicesChanged);
    connect(m_pauseLimited, &QCheckBox::toggled, this, &AnimationDialog::choicesChanged);
    for (QSpinBox *field : {m_holdStart.frames, m_holdEnd.frames, m_fps})
        connect(field, &QSpinBox::valueChanged, this, &AnimationDialog::updateTotal);
    for (QDoubleSpinBox *field : {m_duration, m_holdStart.seconds, m_holdEnd.seconds})
        connect(field, &QDoubleSpinBox::valueChanged, this, &AnimationDialog::updateTotal);
    connect(m_camera, &CameraGroup::lengthChanged, this, &AnimationDialog::updateTotal);
    // Run once so the enabled and visible states match the starting options. Its updateTotal call
    // returns at once, since no route is known yet.
    choicesChanged();
    // The guide part offered follows the focus: the camera part while a camera field has it, the
    // animation part otherwise.
    GuideWindow::offerIn(this, [this] {
        return m_camera->isAncestorOf(focusWidget()) ? GuideWindow::cameraPart : GuideWindow::animationPart;
    });
}

AnimationDialog::Hold AnimationDialog::makeHold(const char *name, int frames, const std::optional<double> &inSeconds,
                                                int fps)
{
    // Each field starts at the other's length, so that changing the unit keeps it.
    Hold hold;
    // The unit beside them says what they count.
    hold.frames = number(0, AnimationOptions::maxHold, frames, QString(), this);
    // Without seconds, this field shows the frames at the starting rate: 50 frames at 25 fps shows
    // 2,00. The suffix is cleared because the unit box beside it names the unit.
    hold.seconds = seconds(0, AnimationOptions::maxHoldSeconds, inSeconds.value_or(double(frames) / fps), this);
    hold.seconds->setSuffix(QString());
    // Given seconds, the frame count is recomputed from them, so both fields agree from the start.
    if (inSeconds)
        hold.frames->setValue(framesOf(*inSeconds, fps));
    hold.unit = choices<int>({{QStringLiteral("images"), Frames}, {QStringLiteral("secondes"), Seconds}},
                             inSeconds ? Seconds : Frames, this);
    // A new unit takes the length typed in the other, at the rate chosen.
    connect(hold.unit, &QComboBox::currentIndexChanged, this, [this, hold] {
        // The lambda copies hold, that is its three pointers, so it still works after makeHold
        // returns. m_fps is created after makeHold runs, but this lambda only fires on a later
        // change of unit, by which time m_fps exists. It converts at the rate shown at that
        // moment.
        if (hold.unit->currentData().toInt() == Seconds)
            hold.seconds->setValue(double(hold.frames->value()) / m_fps->value());
        else
            hold.frames->setValue(framesOf(hold.seconds->value(), m_fps->value()));
    });
    // Object names are the given name, then that name with Seconds and with Unit, e.g. holdStart,
    // holdStartSeconds, holdStartUnit.
    const QString key = QLatin1String(name);
    hold.frames->setObjectName(key);
    hold.seconds->setObjectName(key + QStringLiteral("Seconds"));
    hold.unit->setObjectName(key + QStringLiteral("Unit"));
    return hold;
}

std::optional<double> AnimationDialog::secondsOf(const Hold &hold, const std::optional<double> &original)
{
    // Empty while the hold is counted in frames. Otherwise the seconds field's value, or the
    // original while the field still shows it rounded.
    return hold.unit->currentData().toInt() == Seconds ? std::optional<double>(secondsIn(hold.seconds, original))
                                                      : std::nullopt;
}

void AnimationDialog::showLengthFor(const Plan &plan, std::optional<int> framesPerPoint)
{
    // Kept so that every later updateTotal can recompute; m_routeKnown is what lets updateTotal
    // write anything.
    m_plan = plan;
    m_framesPerPoint = framesPerPoint;
    m_routeKnown = true;
    // A length first given in seconds starts at the one "Frames" gives now.
    const AnimationOptions chosen = options();
    // Only when the length is counted in frames and "Frames" holds a number.
    if (!chosen.duration && framesPerPoint) {
        // The growth and the camera's moves, without the holds and pauses.
        const FramePlan frames = plan(chosen, *framesPerPoint);
        if (frames.growthCount() > 0)
            m_duration->setValue(double(frames.growthCount() + 2 * frames.easeFrames()) / chosen.fps);
    }
    m_total->show();
    updateTotal();
}

QString AnimationDialog::totalText() const
{
    return m_total->text();
}

void AnimationDialog::updateTotal()
{
    if (!m_routeKnown)
        return;
    const AnimationOptions chosen = options();
    // A length in frames per point needs a "Frames" number. A length in seconds does not, so then
    // 0 is passed as framesPerPoint.
    if (!chosen.duration && !m_framesPerPoint) {
        m_total->setText(QStringLiteral("Durée totale : inconnue tant que le champ « Frames » ne contient pas de nombre"));
        return;
    }
    // count() is the whole plan's frame count, unlike the growthCount used in showLengthFor. It is
    // shown as a duration at the chosen rate.
    const qint64 frames = m_plan(chosen, m_framesPerPoint.value_or(0)).count();
    m_total->setText(QStringLiteral("Durée totale : ") + RunProgress::totalText(frames, chosen.fps));
}

AnimationOptions AnimationDialog::options() const
{
    // Every field is read fresh. The hold frame counts are always set, but their seconds only when
    // that unit is chosen.
    AnimationOptions options;
    options.growth = chosen<AnimationOptions::Growth>(m_growth);
    options.pace = chosen<AnimationOptions::Pace>(m_pace);
    options.holdStart = m_holdStart.frames->value();
    options.holdEnd = m_holdEnd.frames->value();
    options.holdStartSeconds = secondsOf(m_holdStart, m_original.holdStartSeconds);
    options.holdEndSeconds = secondsOf(m_holdEnd, m_original.holdEndSeconds);
    // duration and maxPause are set only when their unit or checkbox asks for them; otherwise they
    // stay as AnimationOptions constructs them.
    if (m_lengthUnit->currentData().toInt() == Seconds)
        options.duration = secondsIn(m_duration, m_original.duration);
    if (m_pauseLimited->isChecked())
        options.maxPause = secondsIn(m_maxPause, m_original.maxPause);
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
    const bool inSeconds = m_lengthUnit->currentData().toInt() == Seconds;
    // Seconds are frames at the rate, whatever the growth.
    const auto holdInSeconds = [](const Hold &hold) { return hold.unit->currentData().toInt() == Seconds; };
    // The rate is enabled whenever something converts seconds to frames, or the output is a video
    // played at it.
    m_fps->setEnabled(smooth || inSeconds || Output::isVideo(chosen<Output::Kind>(m_output))
                      || holdInSeconds(m_holdStart) || holdInSeconds(m_holdEnd));
    m_duration->setEnabled(inSeconds);
    // With a length in seconds, "Frames" no longer counts: each segment gets an equal share.
    m_pace->setItemText(m_pace->findData(int(AnimationOptions::Pace::Segment)),
                        inSeconds ? segmentsBySeconds : segmentsByFrames);
    // Only a track's own clock has stops to limit.
    const bool timed = smooth && chosen<AnimationOptions::Pace>(m_pace) == AnimationOptions::Pace::Time;
    m_pauseLimited->setEnabled(timed);
    // The pause field needs both pace Time and its checkbox ticked.
    m_maxPause->setEnabled(timed && m_pauseLimited->isChecked());
    // Only the field of the chosen unit shows. The other keeps its value, which the unit lambda in
    // makeHold converts when the unit changes back.
    for (const Hold *hold : {&m_holdStart, &m_holdEnd}) {
        hold->frames->setVisible(!holdInSeconds(*hold));
        hold->seconds->setVisible(holdInSeconds(*hold));
    }
    updateTotal();
}

AnimationOptions AnimationDialog::remembered()
{
    const QSettings settings(settingsOwner, settingsOwner);
    const QByteArray remembered = settings.value(animationSetting).toByteArray();
    // When AnimationOptions::fromJson gives nothing, the default options are used instead.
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
    // Stored as compact JSON text under the same organisation, application and key that remembered
    // reads.
    settings.setValue(animationSetting, QJsonDocument(options.toJson()).toJson(QJsonDocument::Compact));
}
