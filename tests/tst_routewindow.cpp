/*
 * Drives the route window end to end through a WindowDriver, which opens the window, plays back
 * queued answers for dialogs and messages, and reads back the files it writes. Each test queues
 * answers on driver.services (colorAnswers, openAnswers, answers) before the action that uses
 * them. It then checks the recorded openRequests and messages against the window's points, fields,
 * title and canvas image. The tests cover saving and reopening a route, keyboard shortcuts and how
 * they are blocked during a run, and rejection of malformed route files. They also cover keeping
 * unknown animation keys and missing picture paths, double-click handling, and the folders and
 * window placement kept between starts.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "widgets/Panel3D.h"
#include "resources/BuiltInPictures.h"
#include "route/PictureLoader.h"
#include "sequence/AnimationOptions.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>

namespace {

// A three-click route in canvas pixels, shared by several tests that then expect three points.
const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(300, 40)};

// Only for controls that are QLineEdit widgets, since the cast result is used directly.
QString text(const WindowDriver &driver, Control field)
{
    return qobject_cast<QLineEdit *>(driver.control(field))->text();
}

// Maps each sequence file name to its bytes, so two runs compare file by file and byte for byte;
// QMap equality also requires the same set of names.
QMap<QString, QByteArray> frames(const WindowDriver &driver)
{
    QMap<QString, QByteArray> found;
    for (const QString &name : driver.sequenceFiles())
        found.insert(name, WindowDriver::contents(driver.frame(name)));
    return found;
}

// A press at pixels as the desktop delivers it, at a time of its own.
void press(QWidget *canvas, const QPoint &at, quint64 time, QEvent::Type type = QEvent::MouseButtonPress)
{
    // The caller sets the timestamps, so a test decides how far apart in time its presses are.
    // Passing MouseButtonDblClick as the type stands in for the event Qt sends on a quick second
    // press.
    QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(canvas, &event);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The release follows one time unit later, so each call makes a full click.
    release.setTimestamp(time + 1);
    QApplication::sendEvent(canvas, &release);
}

// The key goes to the main window itself, so its shortcuts must be reachable from there.
void keys(WindowDriver &driver, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&driver.window(), key, modifiers);
}

}

// Each private slot is one test; a slot ending in _data feeds rows to the slot of the same name
// without the suffix.
class TestRouteWindow : public QObject
{
    Q_OBJECT

private slots:
    void saveOpenGoGivesTheSameFrames();
    void shortcuts();
    void shortcutsOffDuringRun();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void missingPictureKeepsItsPath();
    void animationLastsInTheFile();
    void doubleClickAddsOnePoint();
    void foldersLastAcrossStarts();
    void placeLastsAcrossStarts_data();
    void placeLastsAcrossStarts();
};

// Draws, runs GO, saves, spoils the route, reopens it while discarding the changes, and runs GO
// again; the frames must match byte for byte.
void TestRouteWindow::saveOpenGoGivesTheSameFrames()
{
    WindowDriver driver;
    driver.open();
    driver.loadMap();
    driver.setText(Control::PrefixField, QStringLiteral("Vol"));
    driver.setText(Control::StartField, QStringLiteral("5"));
    driver.setText(Control::FramesField, QStringLiteral("2"));
    driver.setText(Control::WidthField, QStringLiteral("7"));
    // The queued colour is what the colour dialog returns, so it must be queued before the swatch
    // is clicked.
    driver.services.colorAnswers << QColor(255, 0, 0);
    driver.click(Control::ColorSwatch);
    driver.draw(threePoints);
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("Corvelin"));
    driver.go();
    const QMap<QString, QByteArray> before = frames(driver);
    // Six sequence files for this route and these settings; the last comparison needs this same
    // set of names.
    QCOMPARE(before.size(), 6);
    const QImage drawn = driver.window().canvas().image();

    // No extension typed: the file gets one.
    driver.saveAs(driver.root() + QStringLiteral("/bretagne"));
    const QString path = driver.root() + QStringLiteral("/bretagne.trajet");
    const OpenDialogRequest &request = driver.services.openRequests.last();
    QVERIFY(request.save);
    QCOMPARE(request.title, QStringLiteral("Enregistrer le trajet"));
    QCOMPARE(request.filter, QStringLiteral("Trajet (*.trajet)|*.trajet"));
    // The title adds the file name once the route has one, and the file on disk carries the added
    // extension.
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("bretagne.trajet - Corvelin"));
    const QJsonObject json = QJsonDocument::fromJson(WindowDriver::contents(path)).object();
    QCOMPARE(json.value(QStringLiteral("picture")).toString(), QStringLiteral("carte.bmp"));
    // The loaded map is stored by file name, and red (255, 0, 0) is stored as the integer 255.
    QCOMPARE(json.value(QStringLiteral("color")).toInteger(), 255);

    // Changes after the save: the title says so, opening asks before dropping them.
    const QList<RoutePoint> saved = driver.window().points();
    driver.click(Control::EraseAllButton);
    driver.setText(Control::PrefixField, QStringLiteral("Autre"));
    driver.setText(Control::WidthField, QStringLiteral("2"));
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("bretagne.trajet* - Corvelin"));
    // Counted beforehand, so that only the one new confirmation is checked.
    const int messages = driver.services.messages.size();
    // Discard drops the unsaved changes without saving; it is queued before openRoute so the
    // confirmation uses it.
    driver.services.answers << Services::Answer::Discard;
    driver.openRoute(path);
    QCOMPARE(driver.services.messages.size(), messages + 1);
    QCOMPARE(driver.services.messages.last().code, Services::MessageCode::SaveDiscardCancel | Services::MessageCode::Exclamation);
    QCOMPARE(driver.services.messages.last().text,
             QStringLiteral("Le trajet en cours n'est pas enregistré : le trajet « bretagne.trajet » prendra sa "
                            "place.\n\nEnregistrer d'abord le trajet en cours ?"));
    QCOMPARE(driver.services.openRequests.last().title, QStringLiteral("Ouvrir un trajet"));
    QVERIFY(!driver.services.openRequests.last().save);
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("bretagne.trajet - Corvelin"));
    // Points, fields, swatch colour and canvas pixels all come back from the file, not from the
    // erased state.
    QCOMPARE(driver.window().points(), saved);
    QCOMPARE(text(driver, Control::PrefixField), QStringLiteral("Vol"));
    QCOMPARE(text(driver, Control::StartField), QStringLiteral("5"));
    QCOMPARE(text(driver, Control::FramesField), QStringLiteral("2"));
    QCOMPARE(text(driver, Control::WidthField), QStringLiteral("7"));
    QCOMPARE(qobject_cast<Panel3D *>(driver.control(Control::ColorSwatch))->backColor(), QColor(255, 0, 0));
    QCOMPARE(driver.window().canvas().image(), drawn);

    // GO again, consenting to the older frames' deletion: the same bytes.
    driver.go();
    QCOMPARE(frames(driver), before);
    // The next point takes the route's width and colour.
    driver.draw({QPoint(50, 60)});
    // Pixel (50, 60) becomes (750, 900), fifteen times the pixel coordinates, with width 7 and
    // colour 255 taken from the reopened route.
    QCOMPARE(driver.window().points().last(), WindowDriver::point(750, 900, 7, 255));
}

void TestRouteWindow::shortcuts()
{
    WindowDriver driver;
    driver.open();
    // Key clicks reach the window's shortcuts only once it is the active window.
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    driver.draw(threePoints);
    // Ctrl+Z removes the last of the three points.
    keys(driver, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points().size(), 2);

    // Ctrl+S asks for a name the first time only.
    const QString path = driver.root() + QStringLiteral("/a.trajet");
    driver.services.openAnswers << path;
    keys(driver, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(driver.services.openRequests.size(), 1);
    QVERIFY(QFile::exists(path));
    driver.draw({QPoint(50, 50)});
    keys(driver, Qt::Key_S, Qt::ControlModifier);
    // The second Ctrl+S reuses the path, so the request count stays at one, and the file now holds
    // the two remaining points plus the new one.
    QCOMPARE(driver.services.openRequests.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(WindowDriver::contents(path)).object().value(QStringLiteral("points")).toArray().size(), 3);

    // Ctrl+Shift+S asks again, and the route follows its new name.
    const QString other = driver.root() + QStringLiteral("/b.trajet");
    driver.services.openAnswers << other;
    keys(driver, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(driver.services.openRequests.size(), 2);
    // The save-as dialog is offered the current file name.
    QCOMPARE(driver.services.openRequests.last().fileName, QStringLiteral("a.trajet"));
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("b.trajet - Corvelin"));

    // Ctrl+O opens.
    driver.services.openAnswers << path;
    keys(driver, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("a.trajet - Corvelin"));
}

void TestRouteWindow::shortcutsOffDuringRun()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    driver.draw(threePoints);
    int pressed = 0;
    // onPump is called while GO runs; the keys are sent only on its first call, so the shortcuts
    // are pressed in the middle of the run.
    driver.services.onPump = [&] {
        if (pressed++ == 0) {
            keys(driver, Qt::Key_Z, Qt::ControlModifier);
            keys(driver, Qt::Key_S, Qt::ControlModifier);
            keys(driver, Qt::Key_O, Qt::ControlModifier);
        }
    };
    driver.go();
    // Cleared so the lambda, which captures locals by reference, is not called again.
    driver.services.onPump = nullptr;
    QVERIFY(pressed > 0);
    // None of the keys took effect: no undo, no dialog, and the run still wrote its three files.
    QCOMPARE(driver.window().points().size(), 3);
    QVERIFY(driver.services.openRequests.isEmpty());
    QCOMPARE(driver.sequenceFiles().size(), 3);
}

void TestRouteWindow::badFileChangesNothing_data()
{
    // Each row is a file body plus a fragment that the error message must contain, naming the part
    // that is wrong.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named");

    QTest::newRow("no JSON") << QByteArray("points: 1,2,3,4") << "JSON";
    QTest::newRow("no points") << QByteArray(R"({"format": "corvelin-trajet", "version": 1})") << "« points »";
    // Points are numbered from 1: the second one fails on its non-numeric "a".
    QTest::newRow("bad point") << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": ["1,2,4,0", "1,2,a,0"]})")
                               << "point 2";
    QTest::newRow("start out of range") << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": [], "start": -10})")
                                        << "« start »";
    QTest::newRow("animation not an object")
            << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": [], "animation": 3})") << "« animation »";
    QTest::newRow("unknown growth")
            << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": [], "animation": {"growth": "vite"}})")
            << "« animation.growth »";
}

void TestRouteWindow::badFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    WindowDriver driver;
    driver.open();
    // The save gives the route a name, so the title can later show that name with the unsaved
    // mark.
    driver.saveAs(driver.root() + QStringLiteral("/bon.trajet"));
    driver.draw(threePoints);
    driver.setText(Control::PrefixField, QStringLiteral("Vol"));
    const QImage drawn = driver.window().canvas().image();
    const QString bad = driver.root() + QStringLiteral("/mauvais.trajet");
    WindowDriver::writeFile(bad, content);

    driver.openRoute(bad);
    // The route in hand has unsaved changes, but a file that is no route costs no
    // question about them: the problem is the only message.
    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.services.messages.last().code, Services::MessageCode::Exclamation);
    QVERIFY2(driver.services.messages.last().text.contains(named), qPrintable(driver.services.messages.last().text));
    // The message also gives the path of the file that failed.
    QVERIFY(driver.services.messages.last().text.contains(bad));
    QCOMPARE(driver.window().points().size(), 3);
    QCOMPARE(text(driver, Control::PrefixField), QStringLiteral("Vol"));
    QCOMPARE(driver.window().canvas().image(), drawn);
    // The failed open keeps both the route's file name and its unsaved state.
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("bon.trajet* - Corvelin"));
}

void TestRouteWindow::animationLastsInTheFile()
{
    WindowDriver driver;
    const QString path = driver.root() + QStringLiteral("/anime.trajet");
    // A later version's key inside "animation" survives a save; missing keys take their
    // defaults, whatever the window last used.
    WindowDriver::writeFile(path, R"({"format": "corvelin-trajet", "version": 1, "points": ["300,2250,4,255"],
                                      "animation": {"growth": "smooth", "holdEnd": 7, "trail": "dots"}})");
    driver.open();
    // Set before opening so the check shows that the file's animation replaces them whole: marker
    // and fps go back to defaults, not Car and 50.
    AnimationOptions remembered;
    remembered.marker = AnimationOptions::Marker::Car;
    remembered.fps = 50;
    driver.window().setAnimationOptions(remembered);
    driver.openRoute(path);
    AnimationOptions expected;
    expected.growth = AnimationOptions::Growth::Smooth;
    expected.holdEnd = 7;
    QCOMPARE(driver.window().animationOptions(), expected);

    expected.holdStart = 3;
    driver.window().setAnimationOptions(expected);
    // Changing the animation options alone marks the route as modified.
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("anime.trajet* - Corvelin"));
    driver.click(Control::SaveButton);
    const QJsonObject animation = QJsonDocument::fromJson(WindowDriver::contents(path)).object()
                                          .value(QStringLiteral("animation")).toObject();
    // The unknown "trail" key is written back unchanged.
    QCOMPARE(animation.value(QStringLiteral("trail")).toString(), QStringLiteral("dots"));
    QCOMPARE(animation.value(QStringLiteral("holdStart")).toInt(), 3);
    // Values never set are written out as defaults: marker "none" and fps 25.
    QCOMPARE(animation.value(QStringLiteral("marker")).toString(), QStringLiteral("none"));
    QCOMPARE(animation.value(QStringLiteral("fps")).toInt(), 25);
}

void TestRouteWindow::missingPictureKeepsItsPath()
{
    WindowDriver driver;
    const QString path = driver.root() + QStringLiteral("/perdu.trajet");
    WindowDriver::writeFile(path, R"({"format": "corvelin-trajet", "version": 1, "picture": "cartes/absente.bmp",
                                      "points": ["300,2250,4,255", "3000,2250,4,255"]})");
    driver.open();
    driver.openRoute(path);
    QCOMPARE(driver.services.messages.size(), 1);
    // The relative picture path is resolved against the route file's folder and reported in the
    // only message.
    QVERIFY(driver.services.messages[0].text.contains(driver.root() + QStringLiteral("/cartes/absente.bmp")));
    QCOMPARE(driver.window().canvas().picture(), BuiltInPictures::canvas());
    // The stored points (300, 2250) and (3000, 2250) divide by fifteen to pixels (20, 150) and
    // (200, 150), so pixel (100, 150) lies on the red line drawn over the built-in picture.
    QCOMPARE(driver.window().canvas().image().pixelColor(100, 150), QColor(255, 0, 0));

    // Saved where it came from, without a dialog.
    driver.click(Control::SaveButton);
    // The one request came from openRoute; saving reuses the route's path without a dialog.
    QCOMPARE(driver.services.openRequests.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(WindowDriver::contents(path)).object().value(QStringLiteral("picture")),
             QJsonValue(QStringLiteral("cartes/absente.bmp")));
}

void TestRouteWindow::doubleClickAddsOnePoint()
{
    WindowDriver driver;
    driver.open();
    QWidget *canvas = driver.control(Control::Canvas);
    // A double-click: its second press comes with a double-click event.
    press(canvas, QPoint(100, 100), 10000);
    press(canvas, QPoint(101, 100), 10100);
    press(canvas, QPoint(101, 100), 10100, QEvent::MouseButtonDblClick);
    QCOMPARE(driver.window().points().size(), 1);
    // Fast clicks at distinct places each count, and so does a third press.
    press(canvas, QPoint(101, 100), 10200);
    press(canvas, QPoint(200, 100), 10250);
    press(canvas, QPoint(300, 100), 10300);
    QCOMPARE(driver.window().points().size(), 4);
    // The same spot again after the double-click time is a new point.
    press(canvas, QPoint(300, 100), 10300 + 5000);
    QCOMPARE(driver.window().points().size(), 5);
}

void TestRouteWindow::foldersLastAcrossStarts()
{
    WindowDriver driver;
    driver.open();
    const QString routes = driver.root() + QStringLiteral("/trajets");
    const QString maps = driver.root() + QStringLiteral("/cartes");
    // Both folders must exist before a picture can be saved into one and a route into the other.
    QVERIFY(QDir().mkpath(routes) && QDir().mkpath(maps));
    QImage map(40, 30, QImage::Format_RGB32);
    map.fill(Qt::white);
    QVERIFY(map.save(maps + QStringLiteral("/carte.png")));
    // Used by the picture dialog that opens when ImageButton is clicked.
    driver.services.openAnswers << maps + QStringLiteral("/carte.png");
    driver.click(Control::ImageButton);
    driver.saveAs(routes + QStringLiteral("/a.trajet"));
    // Closing ends the first start; the folders must be stored by then.
    driver.window().close();

    // The next start: each dialog opens where it was left, the picture's on every picture.
    driver.open();
    // Cleared so indexes 0 to 2 refer only to this start's dialogs: open, picture, save.
    driver.services.openRequests.clear();
    driver.services.filtersShown.clear();
    driver.click(Control::OpenButton);
    driver.click(Control::ImageButton);
    // A route without a file: "Enregistrer" asks its name.
    driver.click(Control::SaveButton);
    QCOMPARE(driver.services.openRequests.size(), 3);
    QCOMPARE(driver.services.openRequests[0].initialFolder, routes);
    QCOMPARE(driver.services.openRequests[1].initialFolder, maps);
    QCOMPARE(driver.services.filtersShown[1], PictureLoader::everyPictureEntry);
    QVERIFY(driver.services.openRequests[2].save);
    // The save dialog also opens in the folder where the last route was saved.
    QCOMPARE(driver.services.openRequests[2].initialFolder, routes);
}

void TestRouteWindow::placeLastsAcrossStarts_data()
{
    QTest::addColumn<QPoint>("topLeft");
    // None: the window's smallest size.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("kept");
    QTest::newRow("on the screen") << QPoint(10, 30) << QSize() << true;
    QTest::newRow("off every screen") << QPoint(5000, 5000) << QSize() << false;
    QTest::newRow("larger than every screen") << QPoint(0, 0) << QSize(4000, 3000) << false;
}

void TestRouteWindow::placeLastsAcrossStarts()
{
    QFETCH(QPoint, topLeft);
    QFETCH(QSize, size);
    QFETCH(bool, kept);
    WindowDriver driver;
    driver.open();
    const QRect first = driver.window().geometry();
    // An invalid size falls back to minimumSize; the next check requires that size to differ from
    // the opening one.
    const QRect placed(topLeft, size.isValid() ? size : driver.window().minimumSize());
    // A different size lets the check after the restart prove that the stored size is used, not
    // the default one.
    QVERIFY(placed.size() != first.size());
    driver.window().setGeometry(placed);
    // Retries, since the desktop may apply the new geometry after a delay.
    QTRY_COMPARE(driver.window().geometry(), placed);
    driver.window().close();

    // Where it was left; else as at a first start, where the desktop puts it.
    driver.create();
    if (kept)
        QCOMPARE(driver.window().geometry(), placed);
    else
        QCOMPARE(driver.window().size(), first.size());
}

// Creates the application and runs each private slot; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRouteWindow)
#include "tst_routewindow.moc"
