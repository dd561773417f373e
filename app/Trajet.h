#pragma once

#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "platform/ListStore.h"
#include "route/PictureLoader.h"
#include "route/Recovery.h"
#include "route/Route.h"
#include "sequence/AnimationOptions.h"

#include <QImage>
#include <QWidget>

class Button3D;
class CanvasView;
class Panel3D;
class QLabel;
class QLineEdit;
class QScrollArea;
class QShortcut;
class ResultLine;
class Services;

// The main window: the canvas, the toolbar with the settings of a run, the button bar
// with the commands, and the hidden working storage (path list, frame listing). Every
// command is one handler below.
class Trajet : public QWidget
{
    Q_OBJECT

public:
    // sequenceFolder: where frames are written; created at start-up when missing.
    Trajet(const QString &sequenceFolder, Services &services, QWidget *parent = nullptr);

    // The hidden working storage, read-only, for whoever needs to look.
    const ListStore &pathList() const { return List1; }
    const FileListing &frameListing() const { return File1; }
    const Canvas &canvas() const { return m_canvas; }
    const ResultLine &resultLine() const { return *m_resultLine; }

    // The animation options of the route in hand.
    const AnimationOptions &animationOptions() const { return m_animation; }
    void setAnimationOptions(const AnimationOptions &options);

    // The route as a route file would hold it.
    RouteFile route() const;
    // The route file opened or saved last; empty text when there is none.
    QString routeFile() const { return m_routeFile; }
    bool hasUnsavedChanges() const { return m_modified; }

    // Opens a route file, replacing the route, the picture and the settings; a file
    // that is no route is refused with a message and changes nothing.
    bool openRoute(const QString &path);
    // At start-up: offers the route a copy of the program that is no longer running
    // left unsaved.
    void offerRecovery();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void startUp();
    void dockPanels();

    // The handler table: one handler per control and event.
    void Picture1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPointF &twips);
    void Command3_Click();
    void Command1_Click();
    void Command4_Click();
    void Text1_Change();
    void Text2_Change();
    void Echant_Click();
    void Command5_Click();
    void Command2_Click();
    void CdeAnimation_Click();
    void Bouton_Click();
    void CdeQuit_Click();
    void CdeOuvrir_Click();
    void CdeEnregistrer_Click();

    // asking: the name is asked even when the route has a file already.
    void saveRoute(bool asking);
    void applyRoute(const RouteFile &route);
    void redraw();
    // After every change of the route, its picture or its settings.
    void routeChanged();
    void setModified(bool modified);
    QString routeFolder() const;

    // While a long handler runs, the settings, commands and canvas take no input;
    // only "Quitter" stays active, and it ends the run after the step in hand.
    void setRunning(bool running);
    // Adds the clicks still waiting, in order: every command sees the points clicked
    // before it.
    void addPendingPoints();
    bool runGoesOn() const;
    // For GO and Test, which "Arrêter" and Escape end too, after the frame in hand.
    bool playGoesOn() const;
    void requestStop();
    void showWholeRouteAfterStop();

    QString prefix() const;

    // A click waiting for its point to be added: taken as it was when clicked.
    struct PendingPoint
    {
        QPointF twips;
        QString width;
        qint64 colorValue;
    };

    Services &m_services;
    const QString m_sequenceFolder;
    bool m_running = false;
    bool m_quitRequested = false;
    bool m_stopRequested = false;
    // Set while a route is opened: its own field changes are no changes of the user's.
    bool m_applying = false;
    bool m_modified = false;
    QString m_routeFile;
    // The picture's absolute path, kept as the route has it even when it did not load;
    // empty for the built-in picture.
    QString m_picturePath;
    // What the route file holds that this window does not use, written back on save.
    QJsonObject m_routeOthers;
    Recovery m_recovery;
    // Adding a point pumps events, which may deliver the next click: those wait here
    // for the loop already adding, so a burst never recurses.
    QList<PendingPoint> m_pendingPoints;
    bool m_addingPoints = false;

    Canvas m_canvas;
    ListStore List1;
    FileListing File1;
    Route m_route;
    PictureLoader m_pictureLoader;
    AnimationOptions m_animation;

    Panel3D *SSPanel1 = nullptr;
    QLabel *voiture = nullptr;
    Panel3D *SSPanel3 = nullptr;
    QLineEdit *Text1 = nullptr;
    Panel3D *SSPanel4 = nullptr;
    QLineEdit *Text3 = nullptr;
    Panel3D *SSPanel7 = nullptr;
    QLineEdit *Text4 = nullptr;
    Panel3D *SSPanel5 = nullptr;
    QLineEdit *Text2 = nullptr;
    Panel3D *SSPanel6 = nullptr;
    Panel3D *Echant = nullptr;
    Panel3D *SSPanel2 = nullptr;
    Button3D *Command4 = nullptr;
    QLabel *Label1 = nullptr;
    Button3D *Command3 = nullptr;
    Button3D *Command1 = nullptr;
    Button3D *CdeOuvrir = nullptr;
    Button3D *CdeEnregistrer = nullptr;
    Button3D *Command5 = nullptr;
    Button3D *Command2 = nullptr;
    Button3D *CdeAnimation = nullptr;
    Button3D *Bouton = nullptr;
    Button3D *CdeQuit = nullptr;
    QScrollArea *m_canvasArea = nullptr;
    CanvasView *Picture1 = nullptr;
    ResultLine *m_resultLine = nullptr;
    QShortcut *m_stopKey = nullptr;
    QList<QShortcut *> m_shortcuts;
};
