/*
 * Builds and runs the main window: a toolbar of run settings, a button bar of commands, a
 * scrolling canvas and a result line, laid out in twips and docked again on each resize. Canvas
 * clicks queue points that addPendingPoints adds to m_route, whose list is List1, and each command
 * drains that queue first. Long handlers bracket their work with setRunning, which disables input,
 * and poll runGoesOn or playGoesOn, so Escape, Arrêter or a close can end them between steps. Each
 * edit of the route, its picture or its settings goes through routeChanged, which marks the window
 * modified and writes a recovery copy, except while applyRoute loads a route.
 */
#include "app/Trajet.h"

#include "app/AnimationDialog.h"
#include "app/LineWidth.h"
#include "app/ResultLine.h"
#include "app/aprop.h"

#include "platform/Button3D.h"
#include "platform/CanvasView.h"
#include "platform/ColorValue.h"
#include "platform/NumberText.h"
#include "platform/Panel3D.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "platform/UiFont.h"
#include "resources/BuiltInPictures.h"
#include "sequence/FolderLock.h"
#include "sequence/SequenceGenerator.h"
#include "sequence/TestPreview.h"
#include "platform/WholeFile.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QColor windowColor(166, 202, 240);
// The options last chosen, which seed the route of a new start.
const QString animationSetting = QStringLiteral("animation");
const QString settingsOwner = QStringLiteral("Corvelin");
const QColor canvasPenColor(0, 0, 255);
constexpr int canvasPenWidth = 4;
// Layout sizes in twips, turned to pixels by px: the canvas starts 15 twips under the toolbar (630
// against 615) and 5 twips right of the button bar (1010 against 1005).
constexpr int toolbarHeight = 615;
constexpr int buttonBarWidth = 1005;
constexpr int canvasLeft = 1010;
constexpr int canvasTop = 630;
constexpr int resultLineHeight = 450;

// Integer division, so sizes round down to whole pixels; at 15 twips a pixel, the toolbar's 615
// twips give 41 pixels.
int px(int twips)
{
    return twips / Twips::perPixel;
}

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips::toPixels(QRect(left, top, width, height)));
}

template<typename Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

QFont tahoma(double points, bool bold = false)
{
    return UiFont::make(QStringLiteral("Tahoma"), points, bold);
}

const QString applicationTitle = QStringLiteral("Corvelin");
const QString routeFilter = QStringLiteral("Trajet (*.trajet)|*.trajet");

QString recoveryFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/recovery");
}

// A field's number for the route file; nothing when it holds none.
std::optional<int> setting(const QLineEdit *field)
{
    const auto value = NumberText::toWhole(field->text(), RouteFile::minNumber, RouteFile::maxNumber);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

}

// Members start in their declaration order, not this list's: m_canvas and List1 are declared
// before m_route and m_pictureLoader, so both exist when handed to them. Controls are built before
// startUp, which uses the result line, the colour sample and the prefix field.
Trajet::Trajet(const QString &sequenceFolder, Services &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_sequenceFolder(sequenceFolder)
    , m_recovery(recoveryFolder())
    , m_canvas(BuiltInPictures::canvas())
    , m_route(List1, m_canvas, services)
    , m_pictureLoader(m_canvas, services)
{
    setObjectName(QStringLiteral("Trajet"));
    setWindowTitle(applicationTitle);
    setWindowIcon(BuiltInPictures::truckIcon());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, windowColor);
    setPalette(colours);
    setAutoFillBackground(true);
    resize(px(11880), px(8205));

    m_canvas.setPenColor(canvasPenColor);
    m_canvas.setPenWidth(canvasPenWidth);
    buildControls();
    startUp();
}

void Trajet::buildControls()
{
    const QFont msSansSerif = UiFont::make(QStringLiteral("MS Sans Serif"), 8.25);

    SSPanel1 = named(new Panel3D(QString(), this), "SSPanel1");
    SSPanel1->setFont(msSansSerif);

    voiture = named(new QLabel(SSPanel1), "voiture");
    voiture->setPixmap(BuiltInPictures::car());
    voiture->setAutoFillBackground(true);
    voiture->setBackgroundRole(QPalette::Base);
    place(voiture, 180, -2, 705, 600);

    auto caption = [this](const char *name, const QString &text, int left, int width) {
        Panel3D *panel = named(new Panel3D(text, SSPanel1), name);
        panel->setFont(tahoma(9, true));
        place(panel, left, 120, width, 360);
        return panel;
    };
    auto field = [this](const char *name, const QString &text, int maxLength, int left, int width) {
        QLineEdit *edit = named(new QLineEdit(text, SSPanel1), name);
        edit->setFont(tahoma(9));
        // Zero keeps Qt's default length, so the prefix field is unbounded while the three number
        // fields take at most two characters.
        if (maxLength > 0)
            edit->setMaxLength(maxLength);
        place(edit, left, 140, width, 315);
        return edit;
    };
    SSPanel3 = caption("SSPanel3", QStringLiteral("Préfixe fichiers générés :"), 1005, 2400);
    Text1 = field("Text1", QStringLiteral("Seq"), 0, 3400, 1000);
    SSPanel4 = caption("SSPanel4", QStringLiteral("No départ :"), 4500, 1200);
    Text3 = field("Text3", QStringLiteral("1"), 2, 5700, 400);
    SSPanel7 = caption("SSPanel7", QStringLiteral("Frames :"), 6195, 1005);
    Text4 = field("Text4", QStringLiteral("1"), 2, 7200, 495);
    SSPanel5 = caption("SSPanel5", QStringLiteral("Taille du trait :"), 7800, 1500);
    Text2 = field("Text2", QStringLiteral("4"), 2, 9300, 495);
    SSPanel6 = caption("SSPanel6", QStringLiteral("Couleur :"), 9900, 1005);
    Echant = named(new Panel3D(QString(), SSPanel1), "Echant");
    place(Echant, 10905, 135, 645, 315);

    SSPanel2 = named(new Panel3D(QString(), this), "SSPanel2");
    SSPanel2->setFont(msSansSerif);
    auto command = [this](const char *name, const QString &text, int top, bool bold = false) {
        Button3D *button = named(new Button3D(text, SSPanel2), name);
        button->setFont(tahoma(9, bold));
        place(button, 100, top, 800, 400);
        return button;
    };
    Command4 = command("Command4", QStringLiteral("Image"), 100);
    Label1 = named(new QLabel(QStringLiteral("Efface"), SSPanel2), "Label1");
    Label1->setFont(tahoma(9, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAutoFillBackground(true);
    QPalette labelColours = Label1->palette();
    labelColours.setColor(QPalette::Window, QColor(192, 192, 255));
    labelColours.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(labelColours);
    place(Label1, 100, 790, 800, 315);
    Command3 = command("Command3", QStringLiteral("dernier"), 1110);
    Command1 = command("Command1", QStringLiteral("tout"), 1515);
    CdeOuvrir = command("CdeOuvrir", QStringLiteral("Ouvrir"), 1960);
    CdeEnregistrer = command("CdeEnregistrer", QStringLiteral("Enregistrer"), 2365);
    // The longest caption of the bar, in a button as narrow as the others.
    CdeEnregistrer->setFont(tahoma(7.5));
    Command5 = command("Command5", QStringLiteral("Test"), 2800);
    Command2 = command("Command2", QStringLiteral("GO"), 3250, true);

    Bouton = named(new Button3D(QString(), SSPanel2), "Bouton");
    Bouton->setPicture(BuiltInPictures::questionMark());
    place(Bouton, 230, 3960, 540, 540);
    CdeQuit = named(new Button3D(QStringLiteral("Quitter"), SSPanel2), "CdeQuit");
    CdeQuit->setFont(tahoma(8.25, true));
    CdeQuit->setPicture(BuiltInPictures::quitCross());
    place(CdeQuit, 150, 4770, 700, 840);
    CdeAnimation = command("CdeAnimation", QStringLiteral("Animation"), 5700);
    CdeAnimation->setFont(tahoma(8.25));

    // Large maps scroll inside the room the window leaves; positions stay the picture's.
    m_canvasArea = new QScrollArea(this);
    m_canvasArea->setFrameShape(QFrame::NoFrame);
    m_canvasArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_canvasArea->viewport()->setAutoFillBackground(false);
    Picture1 = named(new CanvasView(m_canvas, m_canvasArea), "Picture1");
    m_canvasArea->setWidget(Picture1);

    m_resultLine = new ResultLine(this);
    // setRunning enables Escape only for the length of a long handler; outside one the key does
    // nothing here.
    m_stopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopKey->setEnabled(false);
    connect(m_resultLine, &ResultLine::stopRequested, this, &Trajet::requestStop);
    connect(m_stopKey, &QShortcut::activated, this, &Trajet::requestStop);

    connect(Picture1, &CanvasView::mouseDown, this, &Trajet::Picture1_MouseDown);
    // Text2 feeds two slots, this one first and routeChanged at the end of buildControls, so the
    // pen width follows the field before the route is recorded.
    connect(Text2, &QLineEdit::textChanged, this, &Trajet::Text2_Change);
    connect(Echant, &Panel3D::clicked, this, &Trajet::Echant_Click);
    connect(CdeAnimation, &Button3D::clicked, this, &Trajet::CdeAnimation_Click);
    connect(Bouton, &Button3D::clicked, this, &Trajet::Bouton_Click);
    connect(CdeQuit, &Button3D::clicked, this, &Trajet::CdeQuit_Click);
    connect(Command2, &Button3D::clicked, this, &Trajet::Command2_Click);
    connect(Command4, &Button3D::clicked, this, &Trajet::Command4_Click);
    connect(Command5, &Button3D::clicked, this, &Trajet::Command5_Click);
    connect(Command3, &Button3D::clicked, this, &Trajet::Command3_Click);
    connect(Command1, &Button3D::clicked, this, &Trajet::Command1_Click);
    connect(CdeOuvrir, &Button3D::clicked, this, &Trajet::CdeOuvrir_Click);
    connect(CdeEnregistrer, &Button3D::clicked, this, &Trajet::CdeEnregistrer_Click);

    // Ctrl+S saves in place and Ctrl+Shift+S always asks a name; Ctrl+Z erases the last point.
    // They call the handlers directly, not through the buttons, so setRunning disables them
    // through m_shortcuts as well.
    const std::pair<QKeySequence, std::function<void()>> shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), [this] { CdeOuvrir_Click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveRoute(false); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveRoute(true); }},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Command3_Click(); }},
    };
    for (const auto &[keys, action] : shortcuts) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
        m_shortcuts << shortcut;
    }
    // Every edit of a setting is a change of the route file.
    for (QLineEdit *field : {Text1, Text2, Text3, Text4})
        connect(field, &QLineEdit::textChanged, this, &Trajet::routeChanged);
}

void Trajet::startUp()
{
    resize(px(12000), height());
    dockPanels();
    Echant->setBackColor(m_canvas.penColor());

    // Start-up never fails: a step that cannot be done is skipped (a missing folder
    // shows up later, when frames are written).
    QDir().mkpath(m_sequenceFolder);
    // Temporary files of runs killed mid-write, swept only while no other copy runs there.
    FolderLock lock(m_sequenceFolder);
    if (lock.take() == FolderLock::Taken)
        WholeFile::removeLeftovers(m_sequenceFolder);
    File1.setFolder(m_sequenceFolder);
    // File1 gets the trimmed prefix now; Text1_Change, connected only after, keeps it in step with
    // later edits.
    File1.setPrefix(prefix());
    m_resultLine->showDestination(m_sequenceFolder);
    connect(Text1, &QLineEdit::textChanged, this, &Trajet::Text1_Change);

    // Remembered options that no longer read (a hand-edited file) give way to the defaults.
    const QSettings settings(settingsOwner, settingsOwner);
    const QByteArray remembered = settings.value(animationSetting).toByteArray();
    // fromJson gets no place for a problem; when it gives nothing, value_or puts in the default
    // options.
    m_animation = AnimationOptions::fromJson(QJsonDocument::fromJson(remembered).object(), nullptr)
                          .value_or(AnimationOptions());
}

// Only a real difference counts as a route change, but the options are written to the settings
// every time, even when applyRoute calls this with routeChanged silenced, so the route opened last
// also seeds the next start's options.
void Trajet::setAnimationOptions(const AnimationOptions &options)
{
    const bool changed = options != m_animation;
    m_animation = options;
    if (changed)
        routeChanged();
    QSettings settings(settingsOwner, settingsOwner);
    settings.setValue(animationSetting,
                         QJsonDocument(options.toJson()).toJson(QJsonDocument::Compact));
}

void Trajet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    dockPanels();
}

// At 15 twips a pixel, a window 600 pixels high gets a 41 pixel toolbar, a canvas area from y 42
// with height 600 - 42 - 30 = 528, and the result line from y 570. The std::max guards keep sizes
// at zero in a window smaller than the fixed parts.
void Trajet::dockPanels()
{
    // The toolbar is docked to the top, the button bar to the left; the canvas takes
    // the rest.
    SSPanel1->setGeometry(0, 0, width(), px(toolbarHeight));
    SSPanel2->setGeometry(0, px(toolbarHeight), px(buttonBarWidth), height() - px(toolbarHeight));
    // The result line runs under the canvas column, which gives up its height.
    const int columnWidth = std::max(0, width() - px(canvasLeft));
    const int lineHeight = px(resultLineHeight);
    m_canvasArea->setGeometry(px(canvasLeft), px(canvasTop), columnWidth,
                              std::max(0, height() - px(canvasTop) - lineHeight));
    m_resultLine->setGeometry(px(canvasLeft), height() - lineHeight, columnWidth, lineHeight);
}

// During a run the close is refused and only remembered: the run's callbacks see m_quitRequested
// and stop, and setRunning(false) calls close again once the handler ends.
void Trajet::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        m_quitRequested = true;
        event->ignore();
        return;
    }
    // Unsaved changes stay in the recovery file, offered at the next start.
    if (!m_modified)
        m_recovery.discard();
    QWidget::closeEvent(event);
}

void Trajet::Picture1_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPointF &twips)
{
    // The record takes the whole width the pen draws with, never the raw text: a
    // fraction or a decimal comma would not replay as drawn. Text2_Change keeps a
    // number in the field.
    const int width = LineWidth::fromText(Text2->text()).value_or(LineWidth::fallback);
    m_pendingPoints.append({twips, QString::number(width), ColorValue::fromColor(Echant->backColor())});
    // A click delivered by events pumped inside addPoint finds m_addingPoints set and only waits
    // in the queue; the loop already running picks it up next.
    if (!m_addingPoints)
        addPendingPoints();
}

// Points are taken oldest first, so clicks a, b, c are added as a, b, c even when b and c arrive
// while a is being added.
void Trajet::addPendingPoints()
{
    // A command may come in the middle of a burst, between two points; the loop lower
    // on the stack then finds the queue emptied here.
    const bool outermost = !m_addingPoints;
    m_addingPoints = true;
    bool added = false;
    while (!m_pendingPoints.isEmpty()) {
        const PendingPoint point = m_pendingPoints.takeFirst();
        m_route.addPoint(point.twips, point.width, point.colorValue);
        added = true;
    }
    // One recovery write for a burst: each write takes the whole route.
    if (added)
        routeChanged();
    // Only the outermost call clears the flag, so a nested call from a command leaves it set for
    // the loop still running below it.
    if (outermost)
        m_addingPoints = false;
}

void Trajet::Text1_Change()
{
    File1.setPrefix(prefix());
}

// GO: the queue is drained first so the plan includes every click, and a refusal from prepare
// returns before anything is disabled. The callback, which captures the local generator by
// reference, reports the counts written so far and says whether to go on.
void Trajet::Command2_Click()
{
    addPendingPoints();
    SequenceGenerator generator(m_route, m_canvas, File1, m_services);
    if (!generator.prepare(prefix(), Text3->text(), Text4->text(), m_animation))
        return;
    m_resultLine->startWriting(m_sequenceFolder, generator.plan().count());
    setRunning(true);
    setCursor(Qt::WaitCursor);
    generator.run([this, &generator] {
        m_resultLine->written(generator.framesWritten(), generator.bytesWritten());
        return playGoesOn();
    });
    // The last frames were counted once in their files, after the last look.
    m_resultLine->written(generator.framesWritten(), generator.bytesWritten());
    unsetCursor();
    // Outcome, in this order: a failure message wins, fewer frames than planned means a stop or a
    // quit ended the run, and only a full count is a finish. For example, 40 of 120 frames with no
    // failure shows as stopped.
    if (!generator.failure().isEmpty())
        m_resultLine->failWriting(generator.failure());
    else if (generator.framesWritten() < generator.plan().count())
        m_resultLine->stopWriting();
    else
        m_resultLine->finishWriting();
    // Must come before setRunning(false), which clears m_stopRequested and may close the window
    // when a quit was asked.
    showWholeRouteAfterStop();
    setRunning(false);
}

// Runs on each keystroke: the pen takes the new width at once, while a field that reads as no
// width is set back to the fallback.
void Trajet::Text2_Change()
{
    const std::optional<int> width = LineWidth::fromText(Text2->text());
    if (!width) {
        // The field never stays without a number: this change runs the handler again.
        Text2->setText(QString::number(LineWidth::fallback));
        return;
    }
    m_canvas.setPenWidth(*width);
}

// The pen and the sample are set even when the dialog gave back the same colour; only a different
// one counts as a route change.
void Trajet::Echant_Click()
{
    // A cancelled dialog gives back the colour it opened on.
    const QColor color = m_services.chooseColor(Echant->backColor(), QStringLiteral("Couleur du trait"));
    const bool changed = color != Echant->backColor();
    Echant->setBackColor(color);
    m_canvas.setPenColor(color);
    if (changed)
        routeChanged();
}

void Trajet::CdeAnimation_Click()
{
    AnimationDialog dialog(m_animation, this);
    if (dialog.exec() == QDialog::Accepted)
        setAnimationOptions(dialog.options());
}

void Trajet::Bouton_Click()
{
    aprop about(this);
    about.exec();
}

void Trajet::CdeQuit_Click()
{
    close();
}

void Trajet::Command4_Click()
{
    // An empty path leaves the picture path and the route as they were.
    const QString picture = m_pictureLoader.chooseAndLoad();
    if (picture.isEmpty())
        return;
    m_picturePath = picture;
    // The new picture comes without drawings: the route is drawn over it at once, so
    // that the next click does not start from a point nobody sees.
    redraw();
    routeChanged();
}

// Test: like GO, the queue is drained first, and a route that is not ready or fields that prepare
// refuses end the handler before anything is disabled.
void Trajet::Command5_Click()
{
    addPendingPoints();
    TestPreview preview(m_route, m_canvas, m_services);
    if (!preview.routeReady() || !preview.prepare(Text4->text(), m_animation))
        return;
    // Batches tick by seconds, too slowly to need a count; frames at a video's rate do.
    const bool counted = m_animation.growth == AnimationOptions::Growth::Smooth;
    if (counted)
        m_resultLine->startPlaying(preview.frameCount());
    setRunning(true);
    preview.run([this, &preview, counted] {
        if (counted)
            m_resultLine->playing(preview.framesShown());
        return playGoesOn();
    });
    if (counted)
        m_resultLine->finishPlaying();
    // As in GO, this comes before setRunning(false), which clears the stop flag it reads.
    showWholeRouteAfterStop();
    setRunning(false);
}

// Undo of the last point. An empty route returns before anything is disabled and counts as no
// change. The erase polls runGoesOn, not playGoesOn, so Escape does not cut it short; only a quit
// does.
void Trajet::Command3_Click()
{
    addPendingPoints();
    // The redraw pumps events, so it runs like any long handler.
    if (m_route.count() == 0)
        return;
    setRunning(true);
    m_route.eraseLast([this](int) { return runGoesOn(); });
    setRunning(false);
    routeChanged();
}

void Trajet::Command1_Click()
{
    // Erasing all runs without setRunning and counts as a change only when there was a point to
    // erase.
    addPendingPoints();
    const bool hadPoints = m_route.count() > 0;
    m_route.eraseAll();
    if (hadPoints)
        routeChanged();
}

// Clears the stop flag both when a run starts and when it ends, so a stop asked during one run
// never reaches the next. Quitter is left out of the list, so it stays active and can end the run.
void Trajet::setRunning(bool running)
{
    m_running = running;
    m_stopRequested = false;
    m_stopKey->setEnabled(running);
    for (QWidget *input : std::initializer_list<QWidget *>{
                 Text1, Text2, Text3, Text4, Echant, Command1, Command2, Command3,
                 Command4, CdeOuvrir, CdeEnregistrer, Command5, CdeAnimation, Bouton, Picture1})
        input->setEnabled(!running);
    for (QShortcut *shortcut : std::as_const(m_shortcuts))
        shortcut->setEnabled(!running);
    // The close refused during the run happens now, after the flags are reset.
    if (!running && m_quitRequested)
        close();
}

// The long steps that Escape must not end, erasing and redrawing, read this one.
bool Trajet::runGoesOn() const
{
    return !m_quitRequested;
}

bool Trajet::playGoesOn() const
{
    return !m_stopRequested && runGoesOn();
}

void Trajet::requestStop()
{
    m_stopRequested = true;
}

void Trajet::showWholeRouteAfterStop()
{
    // A stopped run leaves the route half drawn; the next click goes on from its last
    // point, so the canvas must show all of it. A quit has no use for it.
    if (!m_stopRequested || m_quitRequested)
        return;
    m_canvas.clear();
    m_route.replay();
}

// Trimmed for the frame listing and the generator, while route() saves the field's raw text.
QString Trajet::prefix() const
{
    return Text1->text().trimmed();
}

// Points come from List1 in order. The width is clamped into the file's range, so a field above
// RouteFile::maxWidth saves as that maximum. The animation keys are written over the copy of
// m_routeOthers, so m_animation wins over stale keys from the file.
RouteFile Trajet::route() const
{
    RouteFile route;
    route.picture = m_picturePath;
    for (int i = 0; i < List1.count(); ++i)
        route.points << List1.item(i);
    route.prefix = Text1->text();
    // A field caught without a number (emptied to type another) keeps the value the
    // program starts with; saving refuses it before it gets here.
    route.start = setting(Text3).value_or(RouteFile::initialStart);
    route.frames = setting(Text4).value_or(RouteFile::initialFrames);
    route.width = std::clamp(LineWidth::fromText(Text2->text()).value_or(LineWidth::fallback),
                             RouteFile::minWidth, RouteFile::maxWidth);
    route.color = ColorValue::fromColor(Echant->backColor());
    route.others = m_routeOthers;
    m_animation.storeInRouteKeys(route.others);
    return route;
}

void Trajet::CdeOuvrir_Click()
{
    // Only a modified route asks first; Cancel leaves the route and its file as they were.
    if (m_modified
        && m_services.messageBox(QStringLiteral("Le trajet en cours n'est pas enregistré.\n\n"
                                                "Ouvrir un autre trajet à sa place ?"),
                                 Services::OkCancel | Services::Exclamation)
                == Services::Cancel)
        return;
    OpenDialogRequest request;
    request.title = QStringLiteral("Ouvrir un trajet");
    request.defaultExtension = RouteFile::extension;
    request.filter = routeFilter;
    request.initialFolder = routeFolder();
    const QString path = m_services.openFileName(request);
    if (!path.isEmpty())
        openRoute(path);
}

void Trajet::CdeEnregistrer_Click()
{
    saveRoute(false);
}

bool Trajet::openRoute(const QString &path)
{
    QString problem;
    const auto route = RouteFile::read(path, &problem);
    // A file that reads but whose animation keys do not is refused too, its problem wrapped by
    // RouteFile::unreadable for this path.
    if (route && !AnimationOptions::fromRouteKeys(route->others, &problem))
        problem = RouteFile::unreadable(path, problem);
    if (!route || !problem.isEmpty()) {
        m_services.messageBox(problem, Services::Exclamation);
        return false;
    }
    // The file name is set before applyRoute and setModified, so the title written at the end
    // shows it without an asterisk.
    m_routeFile = QFileInfo(path).absoluteFilePath();
    applyRoute(*route);
    setModified(false);
    return true;
}

void Trajet::offerRecovery()
{
    // Orphans are asked about in turn; each one answered is removed either way, and the first
    // taken ends the loop, leaving the rest on disk for the next start.
    for (const Recovery::Orphan &orphan : m_recovery.orphans()) {
        const bool taken = m_services.messageBox(QStringLiteral("Reprendre le trajet non enregistré ?"),
                                                 Services::OkCancel | Services::Question)
                == Services::Ok;
        if (taken) {
            m_routeFile = orphan.routeFile;
            applyRoute(orphan.route);
            // Taken back as unsaved: routeChanged marks it modified and writes a new recovery copy
            // for this window.
            routeChanged();
        }
        Recovery::remove(orphan);
        // One route at a time: the others wait for the next start.
        if (taken)
            return;
    }
}

void Trajet::saveRoute(bool asking)
{
    // Both number fields are checked before any dialog, so an emptied field never reaches route(),
    // which would save the starting value in its place.
    for (const auto &[field, name] : {std::pair(Text3, "No départ"), std::pair(Text4, "Frames")}) {
        if (!setting(field)) {
            m_services.messageBox(QStringLiteral("Le champ « %1 » doit contenir un nombre de %2 à %3 "
                                                 "pour que le trajet soit enregistré.")
                                          .arg(QString::fromUtf8(name))
                                          .arg(RouteFile::minNumber)
                                          .arg(RouteFile::maxNumber),
                                  Services::Exclamation);
            return;
        }
    }
    QString path = m_routeFile;
    if (asking || path.isEmpty()) {
        OpenDialogRequest request;
        request.save = true;
        request.title = QStringLiteral("Enregistrer le trajet");
        request.defaultExtension = RouteFile::extension;
        request.filter = routeFilter;
        request.initialFolder = routeFolder();
        request.fileName = QFileInfo(m_routeFile).fileName();
        path = m_services.openFileName(request);
        if (path.isEmpty())
            return;
        // A name typed without a suffix gets RouteFile::extension after a dot; a name with any
        // suffix is kept as typed.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + RouteFile::extension;
    }
    // On a failed write, the message shows the reason, and the file name and the modified state
    // stay as they were.
    const QString reason = route().write(path);
    if (!reason.isEmpty()) {
        m_services.messageBox(QStringLiteral("Impossible d'enregistrer le trajet « %1 ».\n\n%2")
                                      .arg(QDir::toNativeSeparators(path), reason),
                              Services::Critical);
        return;
    }
    m_routeFile = QFileInfo(path).absoluteFilePath();
    setModified(false);
}

void Trajet::applyRoute(const RouteFile &route)
{
    // While set, routeChanged ignores the field edits and the animation change below; those edits
    // still fire Text1_Change and Text2_Change, so File1 and the pen follow the loaded values.
    m_applying = true;
    m_picturePath = route.picture;
    if (route.picture.isEmpty()) {
        m_canvas.setPicture(BuiltInPictures::canvas());
    } else if (!m_pictureLoader.load(route.picture)) {
        // The path stays in the route: a later save writes it unchanged.
        m_canvas.setPicture(BuiltInPictures::canvas());
        m_services.messageBox(QStringLiteral("L'image du trajet « %1 » est introuvable ou illisible.\n\n"
                                             "Le trajet est dessiné sur l'image par défaut.")
                                      .arg(QDir::toNativeSeparators(route.picture)),
                              Services::Exclamation);
    }
    Text1->setText(route.prefix);
    Text3->setText(QString::number(route.start));
    Text4->setText(QString::number(route.frames));
    Text2->setText(QString::number(route.width));
    Echant->setBackColor(ColorValue::toColor(route.color));
    m_canvas.setPenColor(Echant->backColor());
    List1.clear();
    for (const QString &point : route.points)
        List1.append(point);
    m_routeOthers = route.others;
    // Opening refuses a file whose options do not read; a recovery file's always do.
    setAnimationOptions(AnimationOptions::fromRouteKeys(route.others, nullptr).value_or(AnimationOptions()));
    m_applying = false;
    // Drawn only after the flag is down; redraw itself records no change.
    redraw();
}

// The replay pumps events, so input is disabled around it, and only a quit ends it early.
void Trajet::redraw()
{
    m_canvas.clear();
    setRunning(true);
    m_route.replay([this](int) { return runGoesOn(); });
    setRunning(false);
}

void Trajet::routeChanged()
{
    if (m_applying)
        return;
    setModified(true);
    // Each call writes the whole route to the recovery file, together with the route file it
    // belongs to.
    m_recovery.keep(route(), m_routeFile);
}

// Clearing the flag also drops the recovery file, the route now being in its file. The title
// reads, for example, Paris.trajet* - Corvelin while modified, Paris.trajet - Corvelin once saved,
// and Corvelin alone before any file.
void Trajet::setModified(bool modified)
{
    m_modified = modified;
    if (!modified)
        m_recovery.discard();
    // The file's name, with an asterisk while it has unsaved changes.
    setWindowTitle(m_routeFile.isEmpty()
                           ? applicationTitle
                           : QFileInfo(m_routeFile).fileName() + (modified ? QStringLiteral("*") : QString())
                                   + QStringLiteral(" - ") + applicationTitle);
}

QString Trajet::routeFolder() const
{
    // Dialogs start in the folder of the current route file, else in the process's working
    // directory.
    return m_routeFile.isEmpty() ? QDir::currentPath() : QFileInfo(m_routeFile).absolutePath();
}
