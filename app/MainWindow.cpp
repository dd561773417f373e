#include "app/MainWindow.h"

#include "app/AboutBox.h"
#include "app/AnimationDialog.h"
#include "app/GenerationDialogue.h"
#include "app/GuideWindow.h"
#include "app/LegsWindow.h"
#include "app/LineWidth.h"
#include "app/PreviewWindow.h"
#include "app/MapPlacing.h"
#include "app/PlaceNames.h"
#include "app/ResultLine.h"
#include "app/RunProgress.h"
#include "app/SequenceFolder.h"
#include "app/UserSettings.h"

#include "widgets/Button3D.h"
#include "widgets/CanvasView.h"
#include "platform/ColorValue.h"
#include "platform/Plural.h"
#include "widgets/Panel3D.h"
#include "widgets/Services.h"
#include "platform/Twips.h"
#include "resources/BuiltInPictures.h"
#include "sequence/FrameName.h"
#include "sequence/SequenceGenerator.h"
#include "sequence/TestPreview.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>

namespace {

const QColor windowColor(166, 202, 240);
// The window's docked parts, in twips.
constexpr int toolbarHeight = 615;
constexpr int buttonBarWidth = 1005;
constexpr int canvasLeft = 1010;
constexpr int canvasTop = 630;
constexpr int resultLineHeight = 450;
// Room left past the last control of each bar, as the button bar leaves on its left.
constexpr int barMargin = 100;

const QString applicationTitle = QStringLiteral("Corvelin");

int px(int twips)
{
    return twips / Twips::perPixel;
}

}

MainWindow::MainWindow(const QString &sequenceFolder, Services &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_sequenceFolder(sequenceFolder)
    , m_document(RouteDocument::userRecoveryFolder(), AnimationDialog::remembered())
    , m_canvas(BuiltInPictures::canvas())
    , m_route(m_document.points(), m_canvas, &m_document.legs())
    , m_pictureChooser(m_canvas, services)
    , m_filing(m_document, services)
{
    setObjectName(QStringLiteral("Trajet"));
    setWindowTitle(applicationTitle);
    setWindowIcon(BuiltInPictures::truckIcon());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, windowColor);
    setPalette(colours);
    setAutoFillBackground(true);
    resize(px(11880), px(8205));

    m_canvas.setPenColor(m_document.settings().color);
    m_canvas.setPenWidth(m_document.settings().width);
    m_controls = WindowControls::build(this);
    // Smaller, the window would cut off commands and the colour swatch.
    const QSize reach = WindowControls::reach();
    setMinimumSize(px(reach.width() + barMargin), px(toolbarHeight + reach.height() + barMargin));
    buildCanvas();
    connectControls();
    startUp();
    UserSettings::restorePlace(*this);
}

void MainWindow::buildCanvas()
{
    // Large maps scroll inside the room the window leaves; positions stay the picture's.
    m_canvasArea = new QScrollArea(this);
    m_canvasArea->setFrameShape(QFrame::NoFrame);
    m_canvasArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_canvasArea->viewport()->setAutoFillBackground(false);
    m_canvasView = new CanvasView(m_canvas, m_canvasArea);
    m_canvasView->setObjectName(QStringLiteral("Picture1"));
    m_canvasArea->setWidget(m_canvasView);
    m_resultLine = new ResultLine(this);
    m_escapeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escapeKey->setEnabled(false);
    m_editor = new RouteEditor(*m_canvasView, m_document, m_route, m_services, [this] { redraw(); }, this);
    m_placeNames = new PlaceNames(*m_canvasView, m_canvas, m_document, m_route, this);
    m_previewWindow = new PreviewWindow(this);
    m_placing = new MapPlacing(*m_canvasView, m_canvas, m_document, m_controls, *m_resultLine, m_services, this);
    m_legsWindow = new LegsWindow(m_document, *m_editor, m_pictureChooser, m_services, this);
    m_filing.setTrackOpener([this](const QString &path, const std::function<bool()> &mayReplace) {
        m_placing->importTrack(path, false, mayReplace);
    });
}

void MainWindow::connectControls()
{
    const WindowControls &c = m_controls;
    connect(m_resultLine, &ResultLine::stopRequested, &m_run, &RunControl::requestStop);
    connect(m_previewWindow, &PreviewWindow::stopRequested, &m_run, &RunControl::requestStop);
    connect(m_escapeKey, &QShortcut::activated, this, &MainWindow::onEscape);
    connect(c.editButton, &Button3D::toggled, m_editor, &RouteEditor::setEditing);
    connect(m_editor, &RouteEditor::editingChanged, this, [this](bool editing) {
        m_controls.editButton->setChecked(editing);
        m_escapeKey->setEnabled(editing || m_run.isRunning());
    });
    connect(&m_run, &RunControl::runningChanged, this, &MainWindow::enableInputs);
    connect(&m_run, &RunControl::runningChanged, m_placing, &MapPlacing::keepRunsOff);
    connect(c.placeButton, &Button3D::clicked, m_placing, &MapPlacing::open);
    connect(c.legsButton, &Button3D::clicked, m_legsWindow, &LegsWindow::open);
    connect(m_legsWindow, &LegsWindow::trackAsked, this, [this] {
        const QString path = m_filing.chooseTrack();
        if (!path.isEmpty())
            m_placing->importTrack(path, true);
    });
    connect(&m_run, &RunControl::runningChanged, m_legsWindow, [this](bool running) { m_legsWindow->enableInputs(!running); });
    connect(&m_document, &RouteDocument::replaced, this, &MainWindow::showReplacedRoute);
    connect(&m_document, &RouteDocument::statusChanged, this, &MainWindow::updateTitle);
    connect(&m_document, &RouteDocument::pointsReplaced, this, &MainWindow::redraw);
    connect(&m_document, &RouteDocument::notice, m_resultLine, &ResultLine::showNote);
    // Points added, taken away, undone, a route opened, the settings or the options changed.
    connect(&m_document.history(), &QUndoStack::indexChanged, this, &MainWindow::routeChanged);
    connect(&m_document, &RouteDocument::replaced, this, &MainWindow::routeChanged);
    connect(&m_document, &RouteDocument::statusChanged, this, &MainWindow::routeChanged);

    connect(m_canvasView, &CanvasView::zoomChanged, m_resultLine, &ResultLine::showZoom);
    connect(m_canvasView, &CanvasView::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPointF &twips) { onCanvasClick(twips); });
    connect(c.widthField, &QLineEdit::textChanged, this, &MainWindow::onWidthChanged);
    connect(c.colorSwatch, &Panel3D::clicked, this, &MainWindow::onColor);
    connect(c.animationButton, &Button3D::clicked, this, &MainWindow::onAnimation);
    connect(c.aboutButton, &Button3D::clicked, this, &MainWindow::onAbout);
    connect(c.quitButton, &Button3D::clicked, this, &MainWindow::close);
    connect(c.goButton, &Button3D::clicked, this, &MainWindow::onGo);
    connect(c.imageButton, &Button3D::clicked, this, &MainWindow::onImage);
    connect(c.testButton, &Button3D::clicked, this, &MainWindow::onTest);
    connect(c.eraseLastButton, &Button3D::clicked, this, &MainWindow::onEraseLast);
    connect(c.eraseAllButton, &Button3D::clicked, this, &MainWindow::onEraseAll);
    connect(c.openButton, &Button3D::clicked, this, [this] { m_filing.chooseAndOpen(); });
    connect(c.saveButton, &Button3D::clicked, this, [this] { m_filing.save(false); });

    const QList<QKeySequence> undoKeys{QKeySequence(Qt::CTRL | Qt::Key_Z)};
    const QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};
    const std::function<void()> undo = [this] { onUndo(false); };
    const std::function<void()> redo = [this] { onUndo(true); };
    const std::pair<QList<QKeySequence>, std::function<void()>> shortcuts[] = {
        {{QKeySequence(Qt::CTRL | Qt::Key_O)}, [this] { m_filing.chooseAndOpen(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { m_filing.save(false); }},
        {{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { m_filing.save(true); }},
        {undoKeys, undo},
        {redoKeys, redo},
        {QKeySequence::keyBindings(QKeySequence::ZoomIn), [this] { m_canvasView->zoomIn(); }},
        {QKeySequence::keyBindings(QKeySequence::ZoomOut), [this] { m_canvasView->zoomOut(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { m_canvasView->fitToView(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_1)}, [this] { m_canvasView->showActualSize(); }},
        {{QKeySequence(Qt::Key_E)}, [this] { m_editor->setEditing(!m_editor->isEditing()); }},
    };
    // The guide stays at hand during a run: it changes nothing.
    GuideWindow::offerIn(this, [this] {
        return m_placing->isOpen() ? GuideWindow::mapPart
                                   : m_editor->isEditing() ? GuideWindow::editingPart : GuideWindow::windowPart;
    });
    const auto addShortcut = [this](QWidget *window, const QList<QKeySequence> &keys, const std::function<void()> &action) {
        auto *shortcut = new QShortcut(window);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, this, action);
        m_shortcuts << shortcut;
    };
    for (const auto &[keys, action] : shortcuts)
        addShortcut(this, keys, action);
    // Undo and redo reach the legs' changes from their own window too.
    addShortcut(m_legsWindow, undoKeys, undo);
    addShortcut(m_legsWindow, redoKeys, redo);
    // Each field updates its own setting only: while a route is shown, the fields are
    // set one by one and must never mix the old route's settings with the new one's.
    using Settings = RouteDocument::Settings;
    const auto edits = [this](QLineEdit *field, std::function<void(Settings &, const QString &)> edit) {
        connect(field, &QLineEdit::textChanged, this, [this, field, edit] {
            Settings settings = m_document.settings();
            edit(settings, field->text());
            m_document.setSettings(settings);
        });
    };
    edits(c.prefixField, [](Settings &settings, const QString &text) { settings.prefix = text; });
    // onWidthChanged, connected first, has put a number back in place of any other text.
    edits(c.widthField, [](Settings &settings, const QString &text) {
        settings.width = LineWidth::fromText(text).value_or(settings.width);
    });
    edits(c.startField, [](Settings &settings, const QString &text) { settings.start = RouteDocument::number(text); });
    edits(c.framesField, [](Settings &settings, const QString &text) { settings.frames = RouteDocument::number(text); });
    connect(c.framesField, &QLineEdit::textChanged, this, &MainWindow::routeChanged);
}

void MainWindow::startUp()
{
    resize(px(12000), height());
    dockPanels();
    m_controls.colorSwatch->setBackColor(m_document.settings().color);

    SequenceFolder::prepare(m_sequenceFolder);
    m_frameListing.setFolder(m_sequenceFolder);
    m_frameListing.setPrefix(prefix());
    m_resultLine->showDestination(m_sequenceFolder);
    m_resultLine->showZoom(m_canvasView->zoom());
    showLength();
    connect(m_controls.prefixField, &QLineEdit::textChanged, this, &MainWindow::onPrefixChanged);
}

void MainWindow::setAnimationOptions(const AnimationOptions &options)
{
    m_document.setAnimation(options);
    AnimationDialog::remember(options);
    routeChanged();
}

void MainWindow::routeChanged()
{
    showLength();
    m_previewWindow->forgetFrames();
}

FramePlan MainWindow::planFor(const AnimationOptions &options, qint64 framesPerPoint) const
{
    return FramePlan(m_route.origin(), m_route.segments(), options, framesPerPoint, m_route.times(), m_route.legs());
}

void MainWindow::showLength()
{
    const AnimationOptions &options = m_document.animation();
    const std::optional<int> frames = m_document.settings().frames;
    const qint64 count = frames || options.duration
            ? FramePlan::countOf(m_document.points(), m_route.legs(), options, frames.value_or(0))
            : 0;
    m_resultLine->showLength(count > 0 ? RunProgress::totalText(count, options.fps) : QString());
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    dockPanels();
}

void MainWindow::dockPanels()
{
    // The toolbar is docked to the top, the button bar to the left; the canvas takes
    // the rest.
    m_controls.toolbar->setGeometry(0, 0, width(), px(toolbarHeight));
    m_controls.buttonBar->setGeometry(0, px(toolbarHeight), px(buttonBarWidth), height() - px(toolbarHeight));
    // The result line runs under the canvas column, which gives up its height.
    const int columnWidth = std::max(0, width() - px(canvasLeft));
    const int lineHeight = px(resultLineHeight);
    m_canvasArea->setGeometry(px(canvasLeft), px(canvasTop), columnWidth,
                              std::max(0, height() - px(canvasTop) - lineHeight));
    m_resultLine->setGeometry(px(canvasLeft), height() - lineHeight, columnWidth, lineHeight);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_run.isRunning()) {
        m_run.requestQuit();
        event->ignore();
        return;
    }
    m_document.close();
    UserSettings::keepPlace(*this);
    QWidget::closeEvent(event);
}

void MainWindow::onCanvasClick(const QPointF &twips)
{
    const RouteDocument::Settings &settings = m_document.settings();
    if (m_run.queueClick(RoutePoint::at(twips, settings.width, settings.color)))
        addWaitingClicks();
}

void MainWindow::addWaitingClicks()
{
    const bool added = m_run.addWaitingClicks([this](const RoutePoint &point) {
        m_editor->addPoint(point);
        // The segment drawn shows at once; clicks meanwhile wait their turn.
        if (m_route.count() >= 2)
            m_services.pumpEvents();
    });
    // One recovery write for a burst: each write takes the whole route.
    if (added)
        m_document.keepEdits();
}

void MainWindow::onPrefixChanged()
{
    m_frameListing.setPrefix(prefix());
}

void MainWindow::onGo()
{
    addWaitingClicks();
    m_editor->setEditing(false);
    SequenceGenerator generator(m_route, m_canvas, m_frameListing);
    generator.setLabels(m_document.labels(), m_document.points());
    GenerationDialogue dialogue(m_services, [this, &generator] {
        m_resultLine->written(generator.framesWritten(), generator.bytesWritten());
        return m_run.playGoesOn();
    });
    if (!dialogue.prepare(generator, m_frameListing, prefix(), m_document.settings().start,
                          m_document.settings().frames, m_document.animation()))
        return;
    const AnimationOptions &options = m_document.animation();
    const bool video = Output::isVideo(options.output);
    m_resultLine->startWriting(m_sequenceFolder, generator.plan().count(),
                               video ? FrameName::videoName(prefix(), options.output) : QString(), options.fps);
    m_run.begin();
    // The frames show the names as they come.
    m_placeNames->setHidden(true);
    setCursor(Qt::WaitCursor);
    generator.run(dialogue);
    // The last frames were counted once in their files, after the last look.
    m_resultLine->written(generator.framesWritten(), generator.bytesWritten());
    unsetCursor();
    if (!generator.failure().isEmpty())
        m_resultLine->failWriting(generator.failure());
    else if (generator.framesWritten() < generator.plan().count())
        m_resultLine->stopWriting(generator.partialVideo());
    else
        m_resultLine->finishWriting();
    showWholeRouteAfterStop();
    m_placeNames->setHidden(false);
    m_run.end();
}

void MainWindow::onWidthChanged()
{
    QLineEdit *field = m_controls.widthField;
    const std::optional<int> width = LineWidth::fromText(field->text());
    if (!width) {
        // The field never stays without a number: this change runs the handler again.
        field->setText(QString::number(LineWidth::fallback));
        return;
    }
    m_canvas.setPenWidth(*width);
}

void MainWindow::onColor()
{
    RouteDocument::Settings settings = m_document.settings();
    // A cancelled dialog gives back the colour it opened on. Points keep colours as
    // route files do: opaque RGB.
    settings.color = ColorValue::toColor(ColorValue::fromColor(
            m_services.chooseColor(settings.color, QStringLiteral("Couleur du trait"))));
    m_controls.colorSwatch->setBackColor(settings.color);
    m_canvas.setPenColor(settings.color);
    m_document.setSettings(settings);
}

void MainWindow::onAnimation()
{
    AnimationDialog dialog(m_document.animation(), AnimationDialog::timesOf(m_document.points()), this);
    dialog.showLengthFor([this](const AnimationOptions &options, qint64 frames) { return planFor(options, frames); },
                         m_document.settings().frames);
    if (dialog.exec() == QDialog::Accepted)
        setAnimationOptions(dialog.options());
}

void MainWindow::onAbout()
{
    AboutBox about(this);
    about.exec();
}

void MainWindow::onImage()
{
    const QImage former = m_canvas.picture();
    QString problem;
    const QString picture = m_pictureChooser.chooseAndLoad(&problem);
    if (!problem.isEmpty())
        m_resultLine->showNote(problem);
    if (picture.isEmpty())
        return;
    // Both pictures stay in the history: the former one may have been the built-in one,
    // or its file may have changed since.
    const QImage loaded = m_canvas.picture();
    m_document.changePicture(picture, [this, former] { showPicture(former); },
                             [this, loaded] { showPicture(loaded); });
    showPicture(loaded);
    // The new picture comes without drawings: the route is drawn over it at once, so
    // that the next click does not start from a point nobody sees.
    redraw();
}

void MainWindow::showPicture(const QImage &picture)
{
    m_canvas.setPicture(picture);
    m_canvasView->showActualSize();
    // The route keeps its pixels: on a smaller picture, part of it may fall off.
    const int outside = m_route.pointsOutside(m_canvas.size());
    m_resultLine->showNote(outside == 0 ? QString()
                                        : Plural::count(outside, QStringLiteral("point du trajet tombe"),
                                                        QStringLiteral("points du trajet tombent"))
                                   + QStringLiteral(" hors de l'image (Ctrl+Z revient en arrière)."));
}

void MainWindow::onTest()
{
    addWaitingClicks();
    m_editor->setEditing(false);
    TestPreview preview(m_route, m_canvas, m_services);
    preview.setLabels(m_document.labels(), m_document.points());
    const AnimationOptions &options = m_document.animation();
    if (const auto refusal = preview.prepare(m_document.settings().frames, options)) {
        m_services.messageBox(refusal->text, refusal->notice ? Services::MessageCode::Information
                                                             : Services::MessageCode::Exclamation);
        return;
    }
    // Batches tick by seconds, too slowly to need a count; frames at a video's rate do.
    const bool counted = preview.playsFrames();
    if (!options.camera.followsPicture()) {
        m_previewWindow->prepare(options.camera.size, preview.frameCount(), options.fps);
        m_previewWindow->show();
        m_previewWindow->raise();
        preview.setShotViewer([this](qint64 index, const QImage &frame, const QRectF &shown) {
            m_previewWindow->showFrame(index, frame);
            m_canvasView->setOutline(shown);
        });
    }
    if (counted)
        m_resultLine->startPlaying(preview.frameCount());
    m_run.begin();
    m_placeNames->setHidden(true);
    preview.run([this, &preview, counted] {
        m_services.pumpEvents();
        if (counted)
            m_resultLine->playing(preview.framesShown());
        return m_run.playGoesOn();
    });
    if (counted)
        m_resultLine->finishPlaying();
    // Where the play ended, "Aperçu" goes on frame by frame at the user's will.
    if (preview.shots() && m_previewWindow->isVisible())
        m_previewWindow->browse(preview.shots(), preview.framesShown() - 1);
    m_canvasView->setOutline(QRectF());
    showWholeRouteAfterStop();
    m_placeNames->setHidden(false);
    m_run.end();
}

void MainWindow::onEraseLast()
{
    addWaitingClicks();
    // The redraw pumps events, so it runs like any long command.
    if (m_route.count() == 0)
        return;
    m_run.begin();
    m_editor->takeLast([this](int) { return drawnGoesOn(); });
    m_run.end();
}

void MainWindow::onEraseAll()
{
    addWaitingClicks();
    m_editor->clear();
}

void MainWindow::onUndo(bool redo)
{
    addWaitingClicks();
    // A note on the change undone or redone no longer holds; the change says anew
    // what still does.
    m_resultLine->showNote(QString());
    QUndoStack &history = m_document.history();
    if (redo)
        history.redo();
    else
        history.undo();
}

void MainWindow::onEscape()
{
    if (m_run.isRunning())
        m_run.requestStop();
    else
        m_editor->setEditing(false);
}

void MainWindow::enableInputs(bool running)
{
    m_escapeKey->setEnabled(running || m_editor->isEditing());
    m_controls.enableInputs(!running);
    m_canvasView->setEnabled(!running);
    for (QShortcut *shortcut : std::as_const(m_shortcuts))
        shortcut->setEnabled(!running);
    if (!running && m_run.quitRequested())
        close();
}

void MainWindow::showWholeRouteAfterStop()
{
    // A stopped run leaves the route half drawn; the next click goes on from its last
    // point, so the canvas must show all of it. A quit has no use for it.
    if (!m_run.stopRequested() || m_run.quitRequested())
        return;
    m_canvas.clear();
    m_route.replay([this](int) {
        m_services.pumpEvents();
        return true;
    });
}

QString MainWindow::prefix() const
{
    return m_document.settings().prefix.trimmed();
}

void MainWindow::showReplacedRoute()
{
    const QString picture = m_document.picturePath();
    if (picture.isEmpty()) {
        m_canvas.setPicture(BuiltInPictures::canvas());
    } else if (!m_pictureChooser.load(picture)) {
        // The path stays in the route: a later save writes it unchanged.
        m_canvas.setPicture(BuiltInPictures::canvas());
        m_services.messageBox(QStringLiteral("L'image du trajet « %1 » est introuvable ou illisible.\n\n"
                                             "Le trajet est dessiné sur l'image par défaut.")
                                      .arg(QDir::toNativeSeparators(picture)),
                              Services::MessageCode::Exclamation);
    }
    // The fields show the route's settings; as they are the route's own, no change.
    m_controls.showSettings(m_document.settings());
    m_canvas.setPenColor(m_document.settings().color);
    AnimationDialog::remember(m_document.animation());
    redraw();
    // The whole route, with a little of the map around it; the whole picture for a
    // route without points.
    const QRectF route = m_route.area();
    const double margin = std::max(16.0, 0.05 * std::max(route.width(), route.height()));
    m_canvasView->showArea(route.isEmpty() ? QRectF(QPointF(), m_canvas.size())
                                           : route.adjusted(-margin, -margin, margin, margin)
                                                     .intersected(QRectF(QPointF(), m_canvas.size())));
}

void MainWindow::redraw()
{
    m_canvas.clear();
    m_run.begin();
    m_route.replay([this](int) { return drawnGoesOn(); });
    m_run.end();
}

bool MainWindow::drawnGoesOn()
{
    m_services.pumpEvents();
    return m_run.goesOn();
}

void MainWindow::updateTitle()
{
    setWindowTitle(m_document.title(applicationTitle));
}
