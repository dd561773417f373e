/*
 * Drives a MainWindow as a test would. The constructor points the data and settings folders into a
 * temporary folder of its own; create or open then builds the window over the sequence folder with
 * the scripted services. The helpers find controls by object name and feed them clicks and text.
 * Actions that open a file dialog queue their path in services.openAnswers before the click,
 * because the window asks the services for it while handling the click.
 */
#include "WindowDriver.h"

#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "platform/ColorValue.h"
#include "route/Route.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>

namespace {

// The object name each control carries, the one outside tools know it by.
const char *objectName(Control control)
{
    // Every enumerator returns at once; only a value outside the enum reaches qFatal, which ends
    // the run instead of returning null.
    switch (control) {
    case Control::Toolbar: return "SSPanel1";
    case Control::CarPicture: return "voiture";
    case Control::PrefixCaption: return "SSPanel3";
    case Control::PrefixField: return "Text1";
    case Control::StartCaption: return "SSPanel4";
    case Control::StartField: return "Text3";
    case Control::FramesCaption: return "SSPanel7";
    case Control::FramesField: return "Text4";
    case Control::WidthCaption: return "SSPanel5";
    case Control::WidthField: return "Text2";
    case Control::ColorCaption: return "SSPanel6";
    case Control::ColorSwatch: return "Echant";
    case Control::ButtonBar: return "SSPanel2";
    case Control::ImageButton: return "Command4";
    // EraseLabel and AboutAuthorLabel both carry Label1, so a lookup gets the first widget of that
    // name under whichever parent is searched.
    case Control::EraseLabel: return "Label1";
    case Control::EraseLastButton: return "Command3";
    case Control::EraseAllButton: return "Command1";
    case Control::OpenButton: return "CdeOuvrir";
    case Control::SaveButton: return "CdeEnregistrer";
    case Control::TestButton: return "Command5";
    case Control::GoButton: return "Command2";
    case Control::AboutButton: return "Bouton";
    case Control::QuitButton: return "CdeQuit";
    case Control::AnimationButton: return "CdeAnimation";
    case Control::EditButton: return "CdeModifier";
    case Control::PlaceButton: return "CdeCaler";
    case Control::LegsButton: return "CdeEtapes";
    case Control::LegsTable: return "ListeEtapes";
    case Control::NewLegButton: return "NouvelleEtape";
    case Control::RemoveLegButton: return "SupprimerEtape";
    case Control::LegUpButton: return "MonterEtape";
    case Control::LegDownButton: return "DescendreEtape";
    case Control::LegPauseField: return "PauseEtape";
    case Control::AddTrackButton: return "AjouterTrace";
    case Control::LegLookGroup: return "LegLook";
    case Control::LegLineChoice: return "LegLine";
    case Control::LegWidthField: return "LegWidth";
    case Control::LegColorButton: return "LegColor";
    case Control::LegOutlineWidthField: return "LegOutlineWidth";
    case Control::LegOutlineColorButton: return "LegOutlineColor";
    case Control::LegVehicleChoice: return "LegVehicle";
    case Control::LegVehicleSizeField: return "LegVehicleSize";
    case Control::LegArcField: return "LegArc";
    case Control::Canvas: return "Picture1";
    case Control::ResultLine: return "ResultLine";
    case Control::StopButton: return "ResultStop";
    case Control::OpenFolderButton: return "ResultOpen";
    case Control::ZoomLabel: return "ResultZoom";
    case Control::AboutRoadPicture: return "Image2";
    case Control::AboutVersionLabel: return "Etiquette1";
    case Control::AboutAuthorLabel: return "Label1";
    case Control::AboutCarPicture: return "Image1";
    case Control::AboutOkButton: return "Commande1";
    case Control::GrowthChoice: return "growth";
    case Control::PaceChoice: return "pace";
    case Control::HoldStartField: return "holdStart";
    case Control::HoldEndField: return "holdEnd";
    case Control::LengthUnitChoice: return "lengthUnit";
    case Control::DurationField: return "duration";
    case Control::HoldStartUnitChoice: return "holdStartUnit";
    case Control::HoldStartSecondsField: return "holdStartSeconds";
    case Control::HoldEndUnitChoice: return "holdEndUnit";
    case Control::HoldEndSecondsField: return "holdEndSeconds";
    case Control::PauseLimitedBox: return "pauseLimited";
    case Control::MaxPauseField: return "maxPause";
    case Control::TotalLengthLabel: return "totalLength";
    case Control::FpsField: return "fps";
    case Control::OutputChoice: return "output";
    case Control::CameraSizeChoice: return "size";
    case Control::CameraModeChoice: return "mode";
    case Control::CameraZoomField: return "zoom";
    case Control::ProjectionChoice: return "projection";
    case Control::PointsTable: return "points";
    case Control::RemovePointButton: return "removePoint";
    case Control::PlacingStatus: return "status";
    }
    qFatal("no such control");
}

}

WindowDriver::WindowDriver()
{
    // The environment is set here, before create, so the window built later already sees these
    // folders.
    QDir().mkpath(sequences());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
    // Settings the window remembers go to a folder of this driver's own.
    const QString config = m_home.filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // Both XDG_CONFIG_HOME and QSettings' user-scope path point at the same folder, so settings
    // land there by either route.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
}

// Defaulted here, where MainWindow is a complete type, since unique_ptr must see it to delete the
// window.
WindowDriver::~WindowDriver() = default;

QString WindowDriver::root() const
{
    return m_root.path();
}

QString WindowDriver::dataHome() const
{
    return m_home.filePath(QStringLiteral("data"));
}

QString WindowDriver::sequences() const
{
    return root() + QStringLiteral("/sequences");
}

QString WindowDriver::frame(const QString &name) const
{
    return sequences() + QLatin1Char('/') + name;
}

void WindowDriver::create()
{
    // A second call builds a new window and only then deletes the previous one.
    m_window = std::make_unique<MainWindow>(sequences(), services);
}

void WindowDriver::open()
{
    create();
    m_window->show();
}

MainWindow &WindowDriver::window() const
{
    // No check: create, open or goWith must have run first.
    return *m_window;
}

QWidget *WindowDriver::control(Control control) const
{
    return WindowDriver::control(*m_window, control);
}

QWidget *WindowDriver::control(const QWidget &within, Control control)
{
    const char *name = objectName(control);
    // findChild searches recursively and takes the first match; no match ends the run.
    QWidget *widget = within.findChild<QWidget *>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

void WindowDriver::click(Control control)
{
    // With no position given, QTest clicks at the centre of the control.
    QTest::mouseClick(this->control(control), Qt::LeftButton);
}

void WindowDriver::setText(Control field, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(control(field));
    if (!edit)
        qFatal("%s is no field", objectName(field));
    // setText emits textChanged but not textEdited or editingFinished, so only handlers on
    // textChanged see the new text.
    edit->setText(text);
}

void WindowDriver::draw(const QList<QPoint> &points)
{
    for (const QPoint &point : points)
        QTest::mouseClick(control(Control::Canvas), Qt::LeftButton, {}, point);
}

bool WindowDriver::chooseInPointMenu(const QPoint &at, const QString &entry)
{
    QWidget *view = control(Control::Canvas);
    // The press holds RightButton and the release holds nothing, as a real right click would; the
    // menu is looked for only after both.
    for (const auto &[type, held] : {std::pair(QEvent::MouseButtonPress, Qt::RightButton),
                                     std::pair(QEvent::MouseButtonRelease, Qt::NoButton)}) {
        // sendEvent delivers synchronously, so anything the handler opens is in place for the
        // search below.
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::RightButton, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // Only a menu named MenuPoint among the canvas's children counts; one parented elsewhere, or
    // hidden, makes the method return false.
    auto *menu = view->findChild<QMenu *>(QStringLiteral("MenuPoint"));
    if (!menu || !menu->isVisible())
        return false;
    const QList<QAction *> actions = menu->actions();
    const auto chosen = std::find_if(actions.cbegin(), actions.cend(),
                                     [&entry](const QAction *action) { return action->text() == entry; });
    // Texts are compared exactly, ampersands included; only the first matching action is
    // triggered.
    if (chosen != actions.cend())
        (*chosen)->trigger();
    // Closed whether or not an entry matched, so a failed choice leaves no popup for later steps.
    menu->close();
    return chosen != actions.cend();
}

void WindowDriver::go()
{
    click(Control::GoButton);
}

void WindowDriver::saveAs(const QString &path)
{
    // Queued before the click because the window asks for the path while handling it; an answer
    // left unused would go to the next dialog.
    services.openAnswers << path;
    click(Control::SaveButton);
}

void WindowDriver::openRoute(const QString &path)
{
    services.openAnswers << path;
    click(Control::OpenButton);
}

QString WindowDriver::loadMap()
{
    QImage map(320, 240, QImage::Format_RGB32);
    map.fill(QColor(20, 120, 60));
    map.setPixelColor(319, 239, Qt::yellow);
    const QString path = root() + QStringLiteral("/carte.bmp");
    // Saved in root, beside the sequence folder, so sequenceFiles does not list it.
    map.save(path, "BMP");
    services.openAnswers << path;
    click(Control::ImageButton);
    return path;
}

void WindowDriver::goWith(const QList<QPoint> &points, const AnimationOptions &options,
                          const QImage &picture, const QString &framesPerPoint)
{
    // A window built by create is reused as it is, still hidden.
    if (!m_window)
        open();
    if (!framesPerPoint.isEmpty())
        setText(Control::FramesField, framesPerPoint);
    if (!picture.isNull()) {
        const QString path = root() + QStringLiteral("/map.png");
        // QVERIFY returns from goWith on failure, before any click.
        QVERIFY(picture.save(path));
        services.openAnswers << path;
        click(Control::ImageButton);
    }
    // Options go straight to the window, without the animation dialog, after the map and before
    // the points.
    window().setAnimationOptions(options);
    draw(points);
    go();
}

QJsonObject WindowDriver::probe(const QString &video)
{
    QProcess ffprobe;
    // With no ffprobe, findExecutable gives empty text, the process fails to start and
    // waitForFinished returns false, which gives an empty object.
    ffprobe.start(QStandardPaths::findExecutable(QStringLiteral("ffprobe")),
                  {"-v", "error", "-count_frames", "-show_streams", "-show_format", "-of", "json", video});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return QJsonObject();
    const QJsonObject all = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    QJsonObject stream = all.value("streams").toArray().first().toObject();
    // The format's duration is copied into the stream object, so callers read frame count and
    // duration from one object.
    stream.insert("duration", all.value("format").toObject().value("duration"));
    return stream;
}

QStringList WindowDriver::allFiles() const
{
    QStringList files;
    // Only files are listed, dot-files and special files included, in every subfolder; paths are
    // made relative to root.
    QDirIterator it(root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root()).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList WindowDriver::sequenceFiles() const
{
    // Names only, not recursive, unlike allFiles.
    QStringList files = QDir(sequences()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    return files;
}

void WindowDriver::writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A failed open and a short write both fail, with the path as the message.
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(), qPrintable(path));
}

QByteArray WindowDriver::contents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, just like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

RoutePoint WindowDriver::point(int x, int y, int width, qint64 colorValue)
{
    return RoutePoint::atTwips(QPoint(x, y), width, ColorValue::toColor(colorValue));
}

void WindowDriver::chooseColor(const QColor &color)
{
    // Replaces the whole queue, dropping any colours queued before.
    services.colorAnswers = {color};
    click(Control::ColorSwatch);
}

QImage WindowDriver::replayed(const MainWindow &window)
{
    QList<RoutePoint> points = window.points();
    const QList<RouteLeg> legs = window.document().legs();
    Canvas canvas(window.canvas().picture());
    // Route redraws all the window's points with its legs onto this canvas, whose image is
    // returned.
    Route(points, canvas, &legs).replay();
    return canvas.image();
}

QString WindowDriver::frameName(int number)
{
    // Zero-padded to at least four digits: 7 gives Seq0007.bmp, 12345 gives Seq12345.bmp.
    return QStringLiteral("Seq%1.bmp").arg(number, 4, 10, QLatin1Char('0'));
}

QStringList WindowDriver::frameNames(int first, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << frameName(first + i);
    return names;
}

char *toString(const RoutePoint &point)
{
    // Coordinates use 17 significant digits so doubles that differ only in their last bits print
    // differently; the time shows only when set and "break" only on a piece start.
    const QString text = QStringLiteral("%1,%2 px,%3,%4%5 leg %6%7")
            .arg(point.position.x(), 0, 'g', 17)
            .arg(point.position.y(), 0, 'g', 17)
            .arg(point.width)
            .arg(ColorValue::fromColor(point.color))
            .arg(point.time ? QStringLiteral(" at %1").arg(*point.time) : QString())
            .arg(point.leg)
            .arg(point.pieceStart ? QStringLiteral(" break") : QString());
    // QTest frees the returned text with delete[], which matches qstrdup.
    return qstrdup(text.toUtf8().constData());
}
