#pragma once

#include "app/PictureChooser.h"
#include "app/RouteDocument.h"
#include "app/RouteEditor.h"
#include "app/RouteFiling.h"
#include "app/RunControl.h"
#include "app/WindowControls.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "route/Route.h"

#include <QWidget>

class CanvasView;
class FramePlan;
class LegsWindow;
class PlaceNames;
class MapPlacing;
class QScrollArea;
class QShortcut;
class PreviewWindow;
class ResultLine;
class Services;

// The main window: the canvas, the toolbar with the settings of a run, the button bar
// with the commands, and the frame listing of the sequence folder. It wires the
// controls to the route in hand and to the runs; each command is one handler below.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    // sequenceFolder: where frames are written; created at start-up when missing.
    MainWindow(const QString &sequenceFolder, Services &services, QWidget *parent = nullptr);

    const RouteDocument &document() const { return m_document; }
    const QList<RoutePoint> &points() const { return m_document.points(); }
    const FileListing &frameListing() const { return m_frameListing; }
    const Canvas &canvas() const { return m_canvas; }
    const ResultLine &resultLine() const { return *m_resultLine; }

    const AnimationOptions &animationOptions() const { return m_document.animation(); }
    // Also remembered, to seed the route of the next start.
    void setAnimationOptions(const AnimationOptions &options);
    bool hasUnsavedChanges() const { return m_document.hasUnsavedChanges(); }

    // Opens a route file, replacing the route, the picture and the settings; a file
    // that is no route is refused with a message and changes nothing.
    bool openRoute(const QString &path) { return m_filing.open(path); }
    // At start-up: offers the route a copy of the program that is no longer running
    // left unsaved.
    void offerRecovery() { m_filing.offerRecovery(); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildCanvas();
    void connectControls();
    void startUp();
    void dockPanels();

    void onCanvasClick(const QPointF &twips);
    void onPrefixChanged();
    void onWidthChanged();
    void onColor();
    void onImage();
    // Puts picture on the canvas, as loaded or as undo and redo bring it back, and says
    // how many points fall outside it.
    void showPicture(const QImage &picture);
    void onEraseLast();
    void onEraseAll();
    // Undoes the last edit of the points, or redoes the last undone.
    void onUndo(bool redo);
    // Escape: ends the run in hand after its frame, or else leaves editing.
    void onEscape();
    void onTest();
    void onGo();
    void onAnimation();
    void onAbout();

    // Adds the clicks still waiting, in order: every command sees the points clicked
    // before it.
    void addWaitingClicks();
    // The route in hand was replaced: its picture, settings and points are shown.
    void showReplacedRoute();
    void updateTitle();
    // The route, its settings or its options changed: its length is told anew, and
    // frames made before no longer hold.
    void routeChanged();
    // How long the route's animation lasts, on the result line.
    void showLength();
    // The frames GO would write with those options.
    FramePlan planFor(const AnimationOptions &options, qint64 framesPerPoint) const;
    void redraw();
    // After each segment of a long redraw: the screen shows it, and the redraw goes on
    // unless the program is to quit.
    bool drawnGoesOn();
    // While a long command runs, the settings, commands and canvas take no input; only
    // "Quitter" stays active, and it ends the run after the step in hand.
    void enableInputs(bool running);
    void showWholeRouteAfterStop();
    QString prefix() const;

    Services &m_services;
    const QString m_sequenceFolder;
    RouteDocument m_document;
    RunControl m_run;
    Canvas m_canvas;
    FileListing m_frameListing;
    Route m_route;
    PictureChooser m_pictureChooser;
    RouteFiling m_filing;
    RouteEditor *m_editor = nullptr;
    MapPlacing *m_placing = nullptr;
    LegsWindow *m_legsWindow = nullptr;
    PlaceNames *m_placeNames = nullptr;

    WindowControls m_controls;
    QScrollArea *m_canvasArea = nullptr;
    CanvasView *m_canvasView = nullptr;
    ResultLine *m_resultLine = nullptr;
    PreviewWindow *m_previewWindow = nullptr;
    QShortcut *m_escapeKey = nullptr;
    QList<QShortcut *> m_shortcuts;
    // The line's note on points outside the picture, taken back once the route fits.
};
