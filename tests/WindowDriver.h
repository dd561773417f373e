#pragma once

#include "ScriptedServices.h"

#include "route/RoutePoint.h"
#include "sequence/AnimationOptions.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class MainWindow;
class QWidget;

// The controls tests press, fill and read, named for what they are. Only the driver
// knows the object names they carry for outside tools.
enum class Control {
    // The toolbar.
    Toolbar,
    CarPicture,
    PrefixCaption,
    PrefixField,
    StartCaption,
    StartField,
    FramesCaption,
    FramesField,
    WidthCaption,
    WidthField,
    ColorCaption,
    ColorSwatch,
    // The button bar.
    ButtonBar,
    ImageButton,
    EraseLabel,
    EraseLastButton,
    EraseAllButton,
    OpenButton,
    SaveButton,
    TestButton,
    GoButton,
    AboutButton,
    QuitButton,
    AnimationButton,
    EditButton,
    PlaceButton,
    LegsButton,
    // The canvas and the result line under it.
    Canvas,
    ResultLine,
    StopButton,
    OpenFolderButton,
    ZoomLabel,
    // The about box.
    AboutRoadPicture,
    AboutVersionLabel,
    AboutAuthorLabel,
    AboutCarPicture,
    AboutOkButton,
    // The animation dialog.
    GrowthChoice,
    PaceChoice,
    HoldStartField,
    HoldEndField,
    LengthUnitChoice,
    DurationField,
    HoldStartUnitChoice,
    HoldStartSecondsField,
    HoldEndUnitChoice,
    HoldEndSecondsField,
    PauseLimitedBox,
    MaxPauseField,
    TotalLengthLabel,
    FpsField,
    OutputChoice,
    CameraSizeChoice,
    CameraModeChoice,
    CameraZoomField,
    // The dialog placing the map on the globe.
    ProjectionChoice,
    PointsTable,
    RemovePointButton,
    PlacingStatus,
    // The window of the journey's legs.
    LegsTable,
    NewLegButton,
    RemoveLegButton,
    LegUpButton,
    LegDownButton,
    LegPauseField,
    AddTrackButton,
    LegLookGroup,
    LegLineChoice,
    LegWidthField,
    LegColorButton,
    LegOutlineWidthField,
    LegOutlineColorButton,
    LegVehicleChoice,
    LegVehicleSizeField,
    LegArcField,
};
Q_DECLARE_METATYPE(Control)

// A main window whose sequence folder is "sequences" in a fresh temporary folder of
// its own, with scripted services, driven the way a user drives it. The user's data
// and settings folders point at another temporary folder of its own, so no window
// meets another's recovery file.
class WindowDriver
{
public:
    WindowDriver();
    ~WindowDriver();

    // The temporary folder and the sequence folder in it.
    QString root() const;
    // The user's data folder (XDG_DATA_HOME) the window sees.
    QString dataHome() const;
    QString sequences() const;
    QString frame(const QString &name) const;

    // Starts the window as the program does, without showing it. The sequence folder is
    // there already: a test of a first start removes it before.
    void create();
    // The same, shown.
    void open();
    MainWindow &window() const;
    QWidget *control(Control control) const;
    // The control within a widget other than the driver's window: another window, a
    // dialog, a result line of its own.
    static QWidget *control(const QWidget &within, Control control);
    // The same, as the kind of widget it is.
    template<typename Widget>
    static Widget *control(const QWidget &within, Control control)
    {
        return qobject_cast<Widget *>(WindowDriver::control(within, control));
    }
    // A left click on a control, as on a button.
    void click(Control control);
    // Puts text into one of the fields.
    void setText(Control field, const QString &text);
    // Chooses the line colour in the swatch's colour dialog.
    void chooseColor(const QColor &color);
    void draw(const QList<QPoint> &points);
    // A right click on the canvas at a place of the view, and the entry of that text
    // chosen in the menu it opens; false when no menu opened or it has no such entry.
    bool chooseInPointMenu(const QPoint &at, const QString &entry);
    // Presses "GO".
    void go();
    // Saves the route under path through the "Enregistrer" dialog.
    void saveAs(const QString &path);
    // Opens a route file through the "Ouvrir" dialog.
    void openRoute(const QString &path);
    // A map picture beside the sequence folder, loaded through "Image": 320 x 240, a
    // green field with a yellow corner. Returns its path.
    QString loadMap();
    // Opens the window unless it is open, loads picture when there is one, sets "Frames" when told, then
    // draws points and presses GO with the options.
    void goWith(const QList<QPoint> &points, const AnimationOptions &options,
                const QImage &picture = QImage(), const QString &framesPerPoint = QString());

    // Every file under the temporary folder, relative to it, hidden ones included, sorted.
    QStringList allFiles() const;
    QStringList sequenceFiles() const;

    // Writes a file whole, by default one left there before: three bytes, "old".
    static void writeFile(const QString &path, const QByteArray &content = QByteArrayLiteral("old"));
    static QByteArray contents(const QString &path);

    // A point as a route file writes it: X and Y in twips, width, colour value.
    static RoutePoint point(int x, int y, int width, qint64 colorValue);
    // The window's route replayed whole on a fresh copy of its picture, as erasing,
    // undoing and generating frames redraw it.
    static QImage replayed(const MainWindow &window);
    // What ffprobe (Debian's ffmpeg package) says of a video's only stream, its frames
    // counted and the file's duration added; empty when it cannot tell.
    static QJsonObject probe(const QString &video);

    // Seq0001.bmp and its followers.
    static QString frameName(int number);
    static QStringList frameNames(int first, int count);

    ScriptedServices services;

private:
    QTemporaryDir m_root;
    QTemporaryDir m_home;
    std::unique_ptr<MainWindow> m_window;
};

// A point in a failed comparison, written as a route file writes it.
char *toString(const RoutePoint &point);
