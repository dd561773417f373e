/*
 * Runs the program's command-line mode, --render and --import, as a separate process without a
 * display, and checks its exit status, messages and written files. Frames from --render are
 * compared byte for byte with those the window's GO writes through WindowDriver: plain routes,
 * animation options stored in the file, journeys of several legs and named places. Other tests
 * check several rules: usage errors exit with 2, failures exit with 1 and leave the folder as it
 * was, --overwrite deletes only frame files, a locked folder is refused, and a stop by signal
 * keeps only whole frames or a playable partial video. The import tests place GPX tracks on a
 * georeferenced map and check points, times, pace and legs.
 */
#include "PictureDifference.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "route/RouteFile.h"
#include "sequence/AnimationOptions.h"
#include "sequence/FolderLock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>

#include <sys/types.h>
#include <signal.h>

namespace {

// Canvas pixels clicked by the window in the GO tests.
const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(300, 40)};
// A version-1 route whose points are x,y,width,color strings, with x and y in fifteenths of a
// pixel as importPlacesTrack reads them back: 300,2250 is pixel (20,150) and 3000,2250 is
// (200,150). Rendered, it gives two frames, Seq0001.bmp and Seq0002.bmp, as
// overwriteDeletesOnlyFrames finds.
const QByteArray twoPoints = R"({"format": "corvelin-trajet", "version": 1,
                                 "points": ["300,2250,4,255", "3000,2250,4,255"]})";

// status is the exit code, or -1 when the program crashed or ran past the time limit.
struct Result
{
    int status;
    QString out;
    QString err;
};

// The program copied into folder, so that its default sequence folder is in there,
// run with no display at all.
Result render(const QString &folder, const QStringList &arguments)
{
    // The copy is named corvelin, which statusAndReason expects to find in the folder.
    const QString program = folder + QStringLiteral("/corvelin");
    // Copied once per folder; later calls in the same folder reuse the copy.
    if (!QFileInfo::exists(program))
        QFile::copy(QStringLiteral(CORVELIN_PROGRAM), program);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Every variable that could point the program at a display or a platform plugin is removed, so
    // it has to run without one.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    // Relative names in the arguments, routes and output folders alike, resolve in folder.
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // Sixty seconds; past that the result is -1 with "did not finish" as the error.
    if (!process.waitForFinished(60000))
        return {-1, QString(), QStringLiteral("did not finish")};
    // A crash gives -1, which matches none of the statuses 0, 1 and 2 the tests expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A 200 × 200 map in folder, 100 pixels a degree east and north from its bottom-left
// corner at 0° 0° (a place at latitude φ, longitude λ is at (100 λ, 200 − 100 φ)), and
// its route, route.trajet, whose content is returned.
QByteArray placedMap(const QTemporaryDir &dir)
{
    // Blank white, so only the route would show on it.
    QImage map(200, 200, QImage::Format_RGB32);
    map.fill(Qt::white);
    map.save(dir.filePath(QStringLiteral("carte.bmp")));
    // The single point 15,15 is pixel (1,1). The reference points put (0,200) at 0° 0°, (100,200)
    // at longitude 1 and (0,100) at latitude 1.
    const QByteArray route = R"({"format": "corvelin-trajet", "version": 1, "picture": "carte.bmp",
        "points": ["15,15,4,0"], "times": ["2020-01-01T00:00:00Z"], "width": 7, "color": 255,
        "animation": {"growth": "smooth"},
        "georef": {"projection": "lonlat", "points": [{"x": 0, "y": 200, "lat": 0, "lon": 0},
            {"x": 100, "y": 200, "lat": 0, "lon": 1}, {"x": 0, "y": 100, "lat": 1, "lon": 0}]}})";
    WindowDriver::writeFile(dir.filePath(QStringLiteral("route.trajet")), route);
    return route;
}

// Every file in folder, hidden ones included, keyed by name with its bytes; QMap keeps the names
// sorted, so firstKey() is the lowest frame.
QMap<QString, QByteArray> files(const QString &folder)
{
    QMap<QString, QByteArray> found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        found.insert(name, WindowDriver::contents(folder + QLatin1Char('/') + name));
    return found;
}

}

class TestRender : public QObject
{
    Q_OBJECT

private slots:
    void sameFramesAsGo();
    void animationFromTheFile_data();
    void animationFromTheFile();
    void statusAndReason_data();
    void statusAndReason();
    void overwriteDeletesOnlyFrames();
    void folderInUse();
    void signalKeepsWhatIsWhole_data();
    void signalKeepsWhatIsWhole();
    void oneFrame();
    void importPlacesTrack();
    void importMakesLegsAndPieces_data();
    void importMakesLegsAndPieces();
    void importedLegsTakeTheRoutesLook();
    void journeyAsGo();
    void namedPlacesAsGo();
};

// Frames from --render match GO's byte for byte, for a route whose width and colour change after
// its second point.
void TestRender::sameFramesAsGo()
{
    WindowDriver driver;
    driver.open();
    driver.loadMap();
    driver.setText(Control::PrefixField, QStringLiteral("Vol"));
    driver.setText(Control::FramesField, QStringLiteral("2"));
    driver.draw(threePoints.mid(0, 2));
    driver.setText(Control::WidthField, QStringLiteral("11"));
    // The colour dialog's answer is scripted; clicking the swatch takes it for the point drawn
    // next.
    driver.services.colorAnswers << QColor(200, 30, 90);
    driver.click(Control::ColorSwatch);
    driver.draw(threePoints.mid(2));
    driver.go();
    const QMap<QString, QByteArray> go = files(driver.sequences());
    QCOMPARE(go.size(), 6);
    const QString route = driver.root() + QStringLiteral("/trajet.trajet");
    driver.saveAs(route);

    // rendu resolves in the driver's root, the working directory render() sets.
    const Result result = render(driver.root(), {QStringLiteral("--render"), route,
                                                 QStringLiteral("--output"), QStringLiteral("rendu")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    // The same names and the same bytes as GO wrote.
    QCOMPARE(files(driver.root() + QStringLiteral("/rendu")), go);
    QVERIFY2(result.err.contains(QStringLiteral("6 / 6 images écrites")), qPrintable(result.err));

    // Without --output, where GO writes: the frames are there already.
    QCOMPARE(render(driver.root(), {QStringLiteral("--render"), route}).status, 1);
    // Without --output the run writes where GO did. The frames are already there, so the run just
    // above refuses with 1, and here --overwrite replaces them with the same bytes.
    const Result again = render(driver.root(), {QStringLiteral("--render"), route, QStringLiteral("--overwrite")});
    QVERIFY2(again.status == 0, qPrintable(again.err));
    QCOMPARE(files(driver.sequences()), go);
}

// GO's own output kinds, BMP frames and PNG overlays, told apart by the first file's extension.
void TestRender::animationFromTheFile_data()
{
    QTest::addColumn<Output::Kind>("output");
    QTest::addColumn<QString>("extension");
    QTest::newRow("bmp") << Output::Kind::Bmp << QStringLiteral(".bmp");
    QTest::newRow("overlay") << Output::Kind::Overlay << QStringLiteral(".png");
}

void TestRender::animationFromTheFile()
{
    QFETCH(Output::Kind, output);
    QFETCH(QString, extension);
    WindowDriver driver;
    driver.open();
    AnimationOptions options;
    // Set on the window, kept in the route by saveAs and read back by --render, since the window's
    // options are reset before the run.
    options.growth = AnimationOptions::Growth::Smooth;
    options.pace = AnimationOptions::Pace::Speed;
    options.holdStart = 2;
    options.holdEnd = 1;
    options.marker = AnimationOptions::Marker::Car;
    options.output = output;
    driver.window().setAnimationOptions(options);
    driver.setText(Control::FramesField, QStringLiteral("3"));
    driver.draw(threePoints);
    driver.go();
    const QMap<QString, QByteArray> go = files(driver.sequences());
    // holdStart 2 and holdEnd 1 held frames around the 6 drawn ones.
    QCOMPARE(go.size(), 2 + 6 + 1);
    QVERIFY(go.firstKey().endsWith(extension));
    const QString route = driver.root() + QStringLiteral("/anime.trajet");
    driver.saveAs(route);
    // The window's remembered options are no business of the command line's.
    driver.window().setAnimationOptions(AnimationOptions());

    const Result result = render(driver.root(), {QStringLiteral("--render"), route,
                                                 QStringLiteral("--output"), QStringLiteral("rendu")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QCOMPARE(files(driver.root() + QStringLiteral("/rendu")), go);

    // The same lengths in seconds, whatever "Frames" says: the same files.
    QJsonObject json = QJsonDocument::fromJson(WindowDriver::contents(route)).object();
    // The hold counts are swapped for the same lengths in seconds and a duration, and frames is
    // set far off.
    QJsonObject animation = json.value("animation").toObject();
    animation.remove("holdStart");
    animation.remove("holdEnd");
    // At 25 frames a second these give the same frames: 0.08 s is 2, 0.04 s is 1 and a duration of
    // 0.24 s is 6, 9 in all; frames at 40 no longer counts.
    animation.insert("holdStartSeconds", 0.08);
    animation.insert("holdEndSeconds", 0.04);
    animation.insert("duration", 0.24);
    json.insert("animation", animation);
    json.insert("frames", 40);
    WindowDriver::writeFile(route, QJsonDocument(json).toJson());
    const Result seconds = render(driver.root(), {QStringLiteral("--render"), route,
                                                  QStringLiteral("--output"), QStringLiteral("secondes")});
    QVERIFY2(seconds.status == 0, qPrintable(seconds.err));
    QCOMPARE(files(driver.root() + QStringLiteral("/secondes")), go);
    // 9 frames last 9 / 25 = 0.36 s, written with one decimal and a comma as 0,4.
    QVERIFY2(seconds.err.contains(QStringLiteral("9 images (0,4 s à 25 images/s) écrites")), qPrintable(seconds.err));
}

// Status 0 for help, 2 for a command line that cannot be used, 1 for a run that fails. said is
// looked for in stdout when the status is 0, in stderr otherwise.
void TestRender::statusAndReason_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("route");   // written as route.trajet when not empty
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");

    const QString file = QStringLiteral("route.trajet");
    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0 << "--render FICHIER.trajet";
    // What --overwrite deletes, for frames and for a video.
    QTest::newRow("help on --overwrite") << QStringList{"--help"} << QByteArray() << 0
                                         << "les images\n"
                                            "                           (préfixe, chiffres, « .bmp » ou « .png »), ou la vidéo\n"
                                            "                           (PRÉFIXE.mp4 ou .mov, et PRÉFIXE-partiel.mp4 ou .mov)";
    QTest::newRow("unknown option") << QStringList{"--render", file, "--vite"} << twoPoints << 2 << "option inconnue : --vite";
    QTest::newRow("no file name") << QStringList{"--render"} << QByteArray() << 2 << "il manque une valeur";
    QTest::newRow("no --render") << QStringList{"--output", "x"} << QByteArray() << 2 << "--render FICHIER.trajet ou --import TRACE.gpx manque";
    QTest::newRow("extra argument") << QStringList{"--render", file, "autre.trajet"} << twoPoints << 2 << "argument en trop";
    QTest::newRow("missing file") << QStringList{"--render", "absent.trajet"} << QByteArray() << 1
                                  << "« absent.trajet » : fichier ou dossier introuvable";
    QTest::newRow("no route") << QStringList{"--render", file} << QByteArray("{}") << 1 << "« format » manque";
    QTest::newRow("missing picture")
            << QStringList{"--render", file}
            << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "picture": "absente.bmp", "points": []})")
            << 1 << "absente.bmp";
    QTest::newRow("empty route")
            << QStringList{"--render", file} << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": []})")
            << 1 << "Tracez un trajet";
    QTest::newRow("prefix leaving the folder")
            << QStringList{"--render", file, "--output", "dehors"}
            << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "prefix": "../x", "points": ["1,1,4,0"]})")
            << 1 << "« ../x »";
    QTest::newRow("bad animation")
            << QStringList{"--render", file}
            << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": ["1,1,4,0"], "animation": {"fps": 500}})")
            << 1 << "« animation.fps »";
    // A valid two-point route with the given animation object, so each row below fails only on
    // that object, and the message names the key at fault.
    const auto animated = [](const char *animation) {
        return QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": ["1,1,4,0", "90,1,4,0"], )")
                + R"("animation": )" + animation + "}";
    };
    QTest::newRow("duration 0") << QStringList{"--render", file} << animated(R"({"duration": 0})") << 1
                                << "« animation.duration »";
    QTest::newRow("duration as text") << QStringList{"--render", file} << animated(R"({"duration": "12"})") << 1
                                      << "« animation.duration »";
    // 700 s is past the 600 s limit the row name gives.
    QTest::newRow("hold over 600 s") << QStringList{"--render", file} << animated(R"({"holdEndSeconds": 700})") << 1
                                     << "« animation.holdEndSeconds »";
    // Both units for the same hold: the message names the seconds key.
    QTest::newRow("hold in both units")
            << QStringList{"--render", file} << animated(R"({"holdStart": 2, "holdStartSeconds": 1})") << 1
            << "« animation.holdStartSeconds »";
    QTest::newRow("maxPause 0") << QStringList{"--render", file} << animated(R"({"pace": "time", "maxPause": 0})")
                                << 1 << "« animation.maxPause »";
    // The output folder named is the route file itself.
    QTest::newRow("folder is a file") << QStringList{"--render", file, "--output", "route.trajet"} << twoPoints << 1
                                      << "route.trajet";
    QTest::newRow("--import without --into") << QStringList{"--import", "t.gpx"} << twoPoints << 2 << "--into";
    QTest::newRow("--into without --import") << QStringList{"--into", file} << twoPoints << 2 << "--import";
    QTest::newRow("--import with --render")
            << QStringList{"--import", "t.gpx", "--into", file, "--render", file} << twoPoints << 2 << "--render";
    QTest::newRow("--tolerance without --import") << QStringList{"--render", file, "--tolerance", "2"} << twoPoints
                                                  << 2 << "--import";
    // The tolerance must be a number above 0.
    QTest::newRow("--tolerance 0") << QStringList{"--import", "t.gpx", "--into", file, "--tolerance", "0"}
                                   << twoPoints << 2 << "au-dessus de 0";
    QTest::newRow("--tolerance no number") << QStringList{"--import", "t.gpx", "--into", file, "--tolerance", "fin"}
                                           << twoPoints << 2 << "« fin »";
    // t.gpx is absent here too, yet the message is about the route's missing reference points: the
    // route is checked before the track is read.
    QTest::newRow("import, no reference points") << QStringList{"--import", "t.gpx", "--into", file} << twoPoints
                                                 << 1 << "points de calage";
    QTest::newRow("import, route absent") << QStringList{"--import", "t.gpx", "--into", "absent.trajet"}
                                          << QByteArray() << 1 << "« absent.trajet » : fichier ou dossier introuvable";
    // This route has reference points, so the failure comes from the absent track.
    QTest::newRow("import, track absent")
            << QStringList{"--import", "absent.gpx", "--into", file}
            << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": [], "georef":
                             {"projection": "lonlat", "points": [{"x": 0, "y": 0, "lat": 0, "lon": 0},
                                                                 {"x": 9, "y": 0, "lat": 0, "lon": 1}]}})")
            << 1 << "Impossible de lire la trace « absent.gpx » : fichier ou dossier introuvable";
    QTest::newRow("--legs unknown") << QStringList{"--import", "t.gpx", "--into", file, "--legs", "all"}
                                    << twoPoints << 2 << "--legs attend one, tracks ou files, pas « all »";
    QTest::newRow("--legs without --import") << QStringList{"--render", file, "--legs", "one"} << twoPoints
                                             << 2 << "--import";
    // --output . names the test folder, which cannot be written as a route file.
    QTest::newRow("import into a folder")
            << QStringList{"--import", "t.gpx", "--into", file, "--output", "."} << twoPoints << 1 << "est un dossier";
}

void TestRender::statusAndReason()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, route);
    QFETCH(int, status);
    QFETCH(QString, said);
    QTemporaryDir dir;
    // Rows with an empty route leave the folder without one, which the missing-file rows rely on.
    if (!route.isEmpty())
        WindowDriver::writeFile(dir.filePath(QStringLiteral("route.trajet")), route);

    const Result result = render(dir.path(), arguments);
    QCOMPARE(result.status, status);
    // Both streams go into the failure message.
    QVERIFY2((status == 0 ? result.out : result.err).contains(said), qPrintable(result.out + result.err));
    // Nothing written but the program itself and the route.
    if (status != 0) {
        // A failed run writes nothing: the folder holds only the copied program and, when one was
        // written, the route, in name order.
        QStringList expected{QStringLiteral("corvelin")};
        if (!route.isEmpty())
            expected << QStringLiteral("route.trajet");
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), expected);
    }
}

// --overwrite deletes only the files named as this render's frames in the output folder: prefix
// Seq, digits, .bmp.
void TestRender::overwriteDeletesOnlyFrames()
{
    QTemporaryDir dir;
    WindowDriver::writeFile(dir.filePath(QStringLiteral("route.trajet")), twoPoints);
    const QString out = dir.filePath(QStringLiteral("images"));
    // A folder named like a frame, which must survive.
    QDir().mkpath(out + QStringLiteral("/Seq0005.bmp.d"));
    // Near misses, each kept: another prefix, no digits, another extension, an extra suffix, a
    // separator, a letter before the digits, another case.
    const QStringList kept{"Other0001.bmp", "Seq.bmp", "Seq0001.png", "Seq0001.bmp.txt", "Seq_0003.bmp",
                           "Seqa0004.bmp", "seq0003.bmp"};
    for (const QString &name : kept)
        WindowDriver::writeFile(out + QLatin1Char('/') + name);
    // Old frames: Seq0099 goes although the new run writes only two, and Seq0001 is replaced.
    WindowDriver::writeFile(out + QStringLiteral("/Seq0099.bmp"));
    WindowDriver::writeFile(out + QStringLiteral("/Seq0001.bmp"));
    // The same name outside the output folder.
    WindowDriver::writeFile(dir.filePath(QStringLiteral("Seq0002.bmp")));
    const QStringList arguments{QStringLiteral("--render"), QStringLiteral("route.trajet"),
                                QStringLiteral("--output"), out};

    const QMap<QString, QByteArray> before = files(out);
    const Result refused = render(dir.path(), arguments);
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("--overwrite")), qPrintable(refused.err));
    // Refused before touching anything, so the files are as they were.
    QCOMPARE(files(out), before);

    const Result done = render(dir.path(), arguments + QStringList{QStringLiteral("--overwrite")});
    QVERIFY2(done.status == 0, qPrintable(done.err));
    // The kept names plus the two frames written; Seq0099 is gone.
    QStringList left = kept + QStringList{"Seq0001.bmp", "Seq0002.bmp"};
    left.sort();
    QCOMPARE(files(out).keys(), left);
    // The replaced frame starts with the BMP signature, so it is the new one.
    QCOMPARE(WindowDriver::contents(out + QStringLiteral("/Seq0001.bmp")).left(2), QByteArray("BM"));
    QVERIFY(QFileInfo(out + QStringLiteral("/Seq0005.bmp.d")).isDir());
    // The same name outside the folder is not touched.
    QCOMPARE(WindowDriver::contents(dir.filePath(QStringLiteral("Seq0002.bmp"))), QByteArray("old"));
}

// A folder whose lock another holder has taken is refused, even with --overwrite, and its frames
// stay.
void TestRender::folderInUse()
{
    QTemporaryDir dir;
    WindowDriver::writeFile(dir.filePath(QStringLiteral("route.trajet")), twoPoints);
    const QString out = dir.filePath(QStringLiteral("images"));
    QDir().mkpath(out);
    WindowDriver::writeFile(out + QStringLiteral("/Seq0001.bmp"));
    // The lock is held by this test process for the whole run of the program.
    FolderLock lock(out);
    QCOMPARE(lock.take(), FolderLock::Taken);

    const Result result = render(dir.path(), {QStringLiteral("--render"), QStringLiteral("route.trajet"),
                                              QStringLiteral("--output"), out, QStringLiteral("--overwrite")});
    QCOMPARE(result.status, 1);
    QVERIFY2(result.err.contains(QStringLiteral("Une génération est déjà en cours dans ce dossier.")),
             qPrintable(result.err));
    // The frame --overwrite would have replaced is untouched.
    QCOMPARE(WindowDriver::contents(out + QStringLiteral("/Seq0001.bmp")), QByteArray("old"));
}

void TestRender::signalKeepsWhatIsWhole_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("status");
    // A finished video there before, replaced with --overwrite.
    QTest::addColumn<bool>("replacing");
    // Exit statuses are 128 plus the signal: SIGINT is 2, giving 130, and SIGTERM is 15, giving
    // 143.
    QTest::newRow("bmp, SIGINT") << "bmp" << SIGINT << 130 << false;
    QTest::newRow("mp4, SIGTERM") << "mp4" << SIGTERM << 143 << false;
    QTest::newRow("mov, SIGINT") << "mov" << SIGINT << 130 << false;
    QTest::newRow("mp4 replacing one, SIGINT") << "mp4" << SIGINT << 130 << true;
}

void TestRender::signalKeepsWhatIsWhole()
{
    QFETCH(QString, output);
    QFETCH(int, signal);
    QFETCH(int, status);
    QFETCH(bool, replacing);
    // Far more frames than a stop lets through: 10001.
    QJsonObject route = QJsonDocument::fromJson(twoPoints).object();
    // The two drawn frames plus 9999 held at the end make the 10001.
    route.insert("animation", QJsonObject{{"holdEnd", 9999}, {"output", output}});
    QTemporaryDir dir;
    WindowDriver::writeFile(dir.filePath("route.trajet"), QJsonDocument(route).toJson());
    const QString out = dir.filePath("images");
    // A finished video is named after the prefix alone, Seq.mp4 or Seq.mov.
    const QString finished = "Seq." + output;
    if (replacing) {
        QDir().mkpath(out);
        WindowDriver::writeFile(out + "/" + finished);
    }
    QProcess process;
    // Started directly rather than through render(), so the test can signal it while it runs; the
    // display variables are left as they are.
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    QStringList arguments{"--render", dir.filePath("route.trajet"), "--output", out};
    if (replacing)
        arguments << "--overwrite";
    process.start(QStringLiteral(CORVELIN_PROGRAM), arguments);

    // A frame written: the first picture, or packets of the video past its header.
    const bool video = output != "bmp";
    const auto started = [&] {
        if (!video)
            return QFileInfo::exists(out + "/Seq0001.bmp");
        // Until finished, the video is written under a hidden .corvelin-part- name; more than 4096
        // bytes means frames are in it.
        const QFileInfoList parts = QDir(out).entryInfoList({".corvelin-part-*"}, QDir::Files | QDir::Hidden);
        return !parts.isEmpty() && parts.constFirst().size() > 4096;
    };
    // Polls every 10 ms until a frame is out or the program ends; if it ended first, the next
    // check fails.
    while (!started() && !process.waitForFinished(10)) {
    }
    // Still running when signalled, so the stop falls in the middle of the run.
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == status, qPrintable(err));

    // The stop line names the signal and the frames finished out of 10001, with "image" singular
    // for one.
    const QRegularExpression stopLine(QStringLiteral("arrêté \\((SIG[A-Z]+)\\) après ([0-9]+) images? sur 10001"));
    const QRegularExpressionMatch stop = stopLine.match(err);
    QVERIFY2(stop.hasMatch(), qPrintable(err));
    QCOMPARE(stop.captured(1), QLatin1String(signal == SIGINT ? "SIGINT" : "SIGTERM"));
    const int frames = stop.captured(2).toInt();
    // Some but not all frames were written.
    QVERIFY2(frames > 0 && frames < 10001, qPrintable(err));
    const QStringList names = QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (video) {
        // Closed and playable, with the frames counted, under the name no finished video has.
        // The video it was to replace stays whole beside it.
        const QString kept = "Seq-partiel." + output;
        // In name order "-" comes before ".", so the partial video is listed before the finished
        // one.
        QCOMPARE(names, replacing ? (QStringList{kept, finished}) : QStringList{kept});
        if (replacing)
            QCOMPARE(WindowDriver::contents(out + "/" + finished), QByteArray("old"));
        QVERIFY2(err.contains(QStringLiteral("vidéo inachevée gardée sous « %1 »").arg(out + "/" + kept)),
                 qPrintable(err));
        // The partial video's frame count, as the probe reads it from the file, matches the count
        // on the stop line.
        QCOMPARE(WindowDriver::probe(out + "/" + kept).value("nb_read_frames").toString().toInt(), frames);
        // It counts as the prefix's video: another render replaces it only when told.
        QProcess again;
        again.start(QStringLiteral(CORVELIN_PROGRAM), {"--render", dir.filePath("route.trajet"), "--output", out});
        QVERIFY(again.waitForFinished(60000));
        const QString refused = QString::fromUtf8(again.readAllStandardError());
        QCOMPARE(again.exitCode(), 1);
        // With both videos present, the refusal names the range from the partial to the finished
        // one.
        const QString named = replacing ? QStringLiteral("de %1 à %2").arg(kept, finished) : kept;
        QVERIFY2(refused.contains("(" + named + ") ; --overwrite les remplace"), qPrintable(refused));
    } else {
        // Whole frames only, numbered without a gap.
        QCOMPARE(names, WindowDriver::frameNames(1, frames));
        // Each frame is complete at 400 × 300; a frame cut short would not read at that size.
        for (const QString &name : names)
            QCOMPARE(QImage(out + "/" + name).size(), QSize(400, 300));
    }
}

// A single frame is counted in the singular, and lasts hundredths of a second.
void TestRender::oneFrame()
{
    // frames 1 forces a single frame for a one-point route.
    QTemporaryDir dir;
    WindowDriver::writeFile(dir.filePath(QStringLiteral("route.trajet")),
                            R"({"format": "corvelin-trajet", "version": 1, "points": ["300,2250,4,255"], "frames": 1})");
    const Result result = render(dir.path(), {QStringLiteral("--render"), QStringLiteral("route.trajet"),
                                              QStringLiteral("--output"), QStringLiteral("rendu")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("rendu"))).entryList(QDir::Files), WindowDriver::frameNames(1, 1));
    QVERIFY2(result.err.contains(QStringLiteral("1 / 1 image écrite\n")), qPrintable(result.err));
    // One frame at 25 a second lasts 1 / 25 = 0.04 s.
    QVERIFY2(result.err.contains(QStringLiteral("1 image (0,04 s à 25 images/s) écrite dans « ")), qPrintable(result.err));
}

// Imports a five-point GPX track onto placedMap's map and checks its placing, times and the
// options kept. It then checks pacing by time with untimed, backwards and single late points, and
// a track refused for its DTD.
void TestRender::importPlacesTrack()
{
    QTemporaryDir dir;
    const QByteArray route = placedMap(dir);
    struct Known { double latitude, longitude; QPointF pixel; };
    // Worked as φ, λ → (100 λ, 200 − 100 φ): 0.5, 0.25 gives (25, 150), and −0.3, 1.9 gives (190,
    // 230), below the 200-pixel map, the one point the message says falls off it.
    const Known known[] = {{0.5, 0.25, {25, 150}}, {1.5, 0.5, {50, 50}}, {0.204, 1.1, {110, 179.6}},
                           {-0.3, 1.9, {190, 230}}, {1.0, 1.955, {195.5, 100}}};
    QByteArray gpx = "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><trkseg>\n";
    for (int i = 0; i < 5; ++i) {
        // Times run from 09:30 to 09:34, with the loop index as the last digit of the minute.
        gpx += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><time>2024-05-01T09:3%3:00Z</time></trkpt>\n")
                       .arg(known[i].latitude).arg(known[i].longitude).arg(i).toUtf8();
    }
    WindowDriver::writeFile(dir.filePath(QStringLiteral("trace.gpx")), gpx + "</trkseg></trk></gpx>\n");

    // --output writes the result to a new file and leaves route.trajet as it was; the tolerance is
    // written with a decimal comma.
    const Result result = render(dir.path(), {QStringLiteral("--import"), QStringLiteral("trace.gpx"),
                                              QStringLiteral("--into"), QStringLiteral("route.trajet"),
                                              QStringLiteral("--output"), QStringLiteral("placée.trajet"),
                                              QStringLiteral("--tolerance"), QStringLiteral("0,1")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("1 point tombe hors de la carte")), qPrintable(result.err));
    QCOMPARE(WindowDriver::contents(dir.filePath(QStringLiteral("route.trajet"))), route);

    const QJsonObject written = QJsonDocument::fromJson(
            WindowDriver::contents(dir.filePath(QStringLiteral("placée.trajet")))).object();
    const QJsonArray points = written.value(QStringLiteral("points")).toArray();
    QCOMPARE(points.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QStringList fields = points.at(i).toString().split(QLatin1Char(','));
        // Width 7 and colour 255 come from the route's width and color.
        QCOMPARE(fields.mid(2), (QStringList{"7", "255"}));
        // Fields are turned back into pixels at 15 a pixel; each point must lie within half a
        // pixel of its known place, the off-map one included.
        const QPointF pixel(fields[0].toDouble() / 15, fields[1].toDouble() / 15);
        QVERIFY2(std::fabs(pixel.x() - known[i].pixel.x()) <= 0.5 && std::fabs(pixel.y() - known[i].pixel.y()) <= 0.5,
                 qPrintable(points.at(i).toString()));
    }
    // Times are kept, the fifth point's too.
    QCOMPARE(written.value(QStringLiteral("times")).toArray().at(4), QJsonValue("2024-05-01T09:34:00Z"));
    // What the import does not touch is kept.
    QCOMPARE(written.value(QStringLiteral("animation")).toObject().value(QStringLiteral("growth")), QJsonValue("smooth"));
    // The three reference points are kept.
    QCOMPARE(written.value(QStringLiteral("georef")).toObject().value(QStringLiteral("points")).toArray().size(), 3);

    // A route paced by its track's times takes the steady speed from a track without any.
    QJsonObject timed = written;
    timed.insert(QStringLiteral("animation"), QJsonObject{{QStringLiteral("growth"), QStringLiteral("smooth")},
                                                          {QStringLiteral("pace"), QStringLiteral("time")}});
    const QString into = dir.filePath(QStringLiteral("placée.trajet"));
    // The track imported into that route; the route written then.
    const auto importTimed = [&](const QByteArray &track, QJsonObject *result) {
        WindowDriver::writeFile(into, QJsonDocument(timed).toJson());
        WindowDriver::writeFile(dir.filePath(QStringLiteral("trace.gpx")), track);
        const Result imported = render(dir.path(), {QStringLiteral("--import"), QStringLiteral("trace.gpx"),
                                                    QStringLiteral("--into"), QStringLiteral("placée.trajet")});
        *result = QJsonDocument::fromJson(WindowDriver::contents(into)).object();
        return imported;
    };
    QJsonObject paced;
    // No point has a time: the pace falls back to speed and no times are written.
    const Result untimed = importTimed("<gpx><trk><trkseg><trkpt lat=\"0.5\" lon=\"0.5\"/><trkpt lat=\"1\" lon=\"1\"/>"
                                       "</trkseg></trk></gpx>",
                                       &paced);
    QVERIFY2(untimed.status == 0, qPrintable(untimed.err));
    QVERIFY2(untimed.err.contains(QStringLiteral("la trace n'a pas l'heure de chaque point ; l'allure « time » du "
                                                 "trajet devient « speed »")),
             qPrintable(untimed.err));
    QCOMPARE(paced.value(QStringLiteral("animation")).toObject().value(QStringLiteral("pace")), QJsonValue("speed"));
    QVERIFY(!paced.contains(QStringLiteral("times")));
    // Nor can it keep that pace with times that go backwards, and it says so.
    const Result backwards = importTimed(
            "<gpx><trk><trkseg><trkpt lat=\"0.5\" lon=\"0.5\"><time>2024-05-01T10:00:00Z</time></trkpt>"
            "<trkpt lat=\"1\" lon=\"1\"><time>2024-05-01T09:00:00Z</time></trkpt></trkseg></trk></gpx>",
            &paced);
    // Two points, the second an hour before the first: the pace falls back to speed again.
    QVERIFY2(backwards.status == 0, qPrintable(backwards.err));
    QVERIFY2(backwards.err.contains(QStringLiteral("les heures de la trace reculent ; l'allure « time » du trajet "
                                                   "devient « speed »")),
             qPrintable(backwards.err));
    // A single point whose time goes back is left out, said so, and the pace stays.
    QJsonObject mended;
    // Three points timed 09:00, 08:00 and 10:00: only point 2 goes back, so it alone is dropped
    // and the other two keep their times.
    const Result slip = importTimed(
            "<gpx><trk><trkseg><trkpt lat=\"0.5\" lon=\"0.5\"><time>2024-05-01T09:00:00Z</time></trkpt>"
            "<trkpt lat=\"1\" lon=\"1\"><time>2024-05-01T08:00:00Z</time></trkpt>"
            "<trkpt lat=\"0.5\" lon=\"1.5\"><time>2024-05-01T10:00:00Z</time></trkpt></trkseg></trk></gpx>",
            &mended);
    QVERIFY2(slip.status == 0, qPrintable(slip.err));
    QVERIFY2(slip.err.contains(QStringLiteral("corvelin : l'heure du point 2 de la trace « trace.gpx » recule : ce point "
                                              "est laissé de côté.\n")),
             qPrintable(slip.err));
    QVERIFY2(!slip.err.contains(QStringLiteral("speed")), qPrintable(slip.err));
    QCOMPARE(mended.value(QStringLiteral("animation")).toObject().value(QStringLiteral("pace")), QJsonValue("time"));
    QCOMPARE(mended.value(QStringLiteral("times")).toArray(),
             (QJsonArray{"2024-05-01T09:00:00Z", "2024-05-01T10:00:00Z"}));

    // A track that does not read changes nothing.
    WindowDriver::writeFile(dir.filePath(QStringLiteral("trace.gpx")),
                            "<!DOCTYPE gpx [<!ENTITY a \"a\">]><gpx><trk><trkseg><trkpt lat=\"0\" lon=\"0\"/>"
                            "</trkseg></trk></gpx>");
    // The track now declares a DTD; the route before the import is kept for comparison.
    const QByteArray before = WindowDriver::contents(dir.filePath(QStringLiteral("placée.trajet")));
    const Result refused = render(dir.path(), {QStringLiteral("--import"), QStringLiteral("trace.gpx"),
                                               QStringLiteral("--into"), QStringLiteral("placée.trajet")});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("« trace.gpx » ne se lit pas : le fichier déclare une DTD")),
             qPrintable(refused.err));
    // The failure is reported in a single message.
    QCOMPARE(refused.err.count(QStringLiteral("corvelin : ")), 1);
    // The route is byte for byte as before.
    QCOMPARE(WindowDriver::contents(dir.filePath(QStringLiteral("placée.trajet"))), before);
}

// The test below builds a.gpx with one track of two segments and a second track, and b.gpx with
// one track; each segment has two points, eight in all.
void TestRender::importMakesLegsAndPieces_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each point's leg, "|" after a point that starts a piece.
    QTest::addColumn<QString>("legs");
    const QStringList both{"--import", "a.gpx", "--import", "b.gpx", "--into", "route.trajet"};
    // One file makes one leg; the second segment and the second track each start a piece, at
    // points 3 and 5.
    QTest::newRow("one file: one leg") << QStringList{"--import", "a.gpx", "--into", "route.trajet"}
                                       << "0 0 0| 0 0| 0";
    // By default each file is a leg, so b's first point starts leg 1 rather than a piece.
    QTest::newRow("files by default") << both << "0 0 0| 0 0| 0 1 1";
    QTest::newRow("files") << both + QStringList{"--legs", "files"} << "0 0 0| 0 0| 0 1 1";
    // Each track is a leg: a's second track is leg 1 and b's track leg 2. --legs given before the
    // imports still applies.
    QTest::newRow("tracks, given first") << QStringList{"--legs", "tracks"} + both << "0 0 0| 0 1 1 2 2";
    // All in one leg, where b's track starts a piece.
    QTest::newRow("one") << both + QStringList{"--legs", "one"} << "0 0 0| 0 0| 0 0| 0";
}

// Tracks imported make legs as asked, and no line crosses a recording's gap: a
// segment after a track's first, or a further track within a leg, starts a piece.
void TestRender::importMakesLegsAndPieces()
{
    // legs spells out, point by point, the leg number and piece starts expected in the route
    // written.
    QFETCH(QStringList, arguments);
    QFETCH(QString, legs);
    QTemporaryDir dir;
    placedMap(dir);
    // Two points at the given latitude, across the map from longitude 0.2 to 1.8.
    const auto segment = [](double latitude) {
        return QStringLiteral("<trkseg><trkpt lat=\"%1\" lon=\"0.2\"/><trkpt lat=\"%1\" lon=\"1.8\"/></trkseg>")
                .arg(latitude).toUtf8();
    };
    WindowDriver::writeFile(dir.filePath(QStringLiteral("a.gpx")),
                            "<gpx><trk>" + segment(0.2) + segment(0.4) + "</trk><trk>" + segment(0.6) + "</trk></gpx>");
    WindowDriver::writeFile(dir.filePath(QStringLiteral("b.gpx")), "<gpx><trk>" + segment(1.2) + "</trk></gpx>");

    // With no --output, placedMap's route.trajet is rewritten with the imported points.
    const Result result = render(dir.path(), arguments);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QString problem;
    const auto route = RouteFile::read(dir.filePath(QStringLiteral("route.trajet")), &problem);
    QVERIFY2(route, qPrintable(problem));
    QStringList shown;
    // Each point as its leg number, with "|" when it starts a piece.
    for (const RoutePoint &point : route->points)
        shown << QString::number(point.leg) + (point.pieceStart ? QStringLiteral("|") : QString());
    QCOMPARE(shown.join(QLatin1Char(' ')), legs);
    // Legs are numbered from 0, with one leg for each number up to the last point's.
    QCOMPARE(route->legs.size(), route->points.constLast().leg + 1);
    // A route with legs is written as version 2.
    QCOMPARE(route->writtenVersion(), 2);
}

// Each leg the tracks make runs the route's vehicle, its own picture included, and
// draws its line, without its pause.
void TestRender::importedLegsTakeTheRoutesLook()
{
    QTemporaryDir dir;
    placedMap(dir);
    // The route's single leg has no points and serves as the look; its pauseAfter of 3 is not
    // expected on the imported legs.
    WindowDriver::writeFile(dir.filePath(QStringLiteral("route.trajet")), R"({"format": "corvelin-trajet", "version": 2,
        "picture": "carte.bmp",
        "georef": {"projection": "lonlat", "points": [{"x": 0, "y": 200, "lat": 0, "lon": 0},
            {"x": 100, "y": 200, "lat": 0, "lon": 1}, {"x": 0, "y": 100, "lat": 1, "lon": 0}]},
        "legs": [{"points": [], "pauseAfter": 3, "vehicle": {"picture": "carte.bmp", "size": 40},
                  "line": "dotted", "outline": {"width": 2, "color": "#ffffff"}, "arc": 0.2}]})");
    const QByteArray track = R"(<gpx><trk><trkseg><trkpt lat="0.2" lon="0.2"/><trkpt lat="0.2" lon="1.8"/></trkseg></trk></gpx>)";
    WindowDriver::writeFile(dir.filePath(QStringLiteral("a.gpx")), track);
    WindowDriver::writeFile(dir.filePath(QStringLiteral("b.gpx")), track);

    const Result result = render(dir.path(), {QStringLiteral("--import"), QStringLiteral("a.gpx"), QStringLiteral("--import"),
                                              QStringLiteral("b.gpx"), QStringLiteral("--into"), QStringLiteral("route.trajet")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QString problem;
    const auto route = RouteFile::read(dir.filePath(QStringLiteral("route.trajet")), &problem);
    QVERIFY2(route, qPrintable(problem));
    RouteLeg look;
    look.vehicle = RouteLeg::Vehicle::Picture;
    // The vehicle picture, given relative to the route, comes back as a path in the route's
    // folder.
    look.vehiclePicture = dir.filePath(QStringLiteral("carte.bmp"));
    look.vehicleSize = 40;
    look.line = RouteLeg::Line::Dotted;
    look.outline = RouteLeg::Outline{2, Qt::white};
    look.arc = 0.2;
    // Two files, two legs, each with the same look.
    QCOMPARE(route->legs, (QList<RouteLeg>{look, look}));
}

// A journey renders as GO writes it: its legs one after another, a pause between them
// where nothing changes, and the last one's at the end.
void TestRender::journeyAsGo()
{
    WindowDriver driver;
    driver.open();
    const QString route = driver.root() + QStringLiteral("/voyage.trajet");
    // Leg one pauses 0.2 s after its three points, and leg two 0.1 s after its two.
    WindowDriver::writeFile(route, R"({"format": "corvelin-trajet", "version": 2, "legs": [
        {"points": [{"x": 20, "y": 150, "width": 4, "color": "#0000ff"},
                    {"x": 200, "y": 150.5, "width": 4, "color": "#0000ff"},
                    {"x": 300, "y": 40, "width": 4, "color": "#ff0000", "break": true}],
         "pauseAfter": 0.2, "vehicle": "car"},
        {"points": [{"x": 50, "y": 250, "width": 6, "color": "#00ff00"},
                    {"x": 380, "y": 250, "width": 6, "color": "#00ff00"}], "pauseAfter": 0.1}]})");
    driver.openRoute(route);
    driver.go();
    const QMap<QString, QByteArray> go = files(driver.sequences());
    // At 25 frames a second: 3 batches, 5 frames of pause, 2 batches, 3 frames of
    // pause (2.5, halves up).
    QCOMPARE(go.size(), 13);
    // 0.2 s × 25 = 5 pause frames, 4 to 8, each repeating frame 3, the end of the first leg.
    for (int i = 4; i <= 8; ++i)
        QCOMPARE(go.value(WindowDriver::frameName(i)), go.value(WindowDriver::frameName(3)));
    // Frame 9 is the second leg's first batch.
    QVERIFY(go.value(WindowDriver::frameName(9)) != go.value(WindowDriver::frameName(8)));
    // Frames 11 to 13 are the 3 pause frames after frame 10, the second leg's last batch.
    for (int i = 11; i <= 13; ++i)
        QCOMPARE(go.value(WindowDriver::frameName(i)), go.value(WindowDriver::frameName(10)));

    const Result result = render(driver.root(), {QStringLiteral("--render"), route,
                                                 QStringLiteral("--output"), QStringLiteral("rendu")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    // The same 13 files, byte for byte.
    QCOMPARE(files(driver.root() + QStringLiteral("/rendu")), go);
}

void TestRender::namedPlacesAsGo()
{
    // The names of a journey's places in the frames GO writes, and in those --render
    // writes; the frames before the head reaches the second name's point are those of
    // the journey without it.
    const QByteArray journey = R"({"format": "corvelin-trajet", "version": 2, "legs": [
        {"points": [{"x": 20, "y": 150, "width": 4, "color": "#0000ff"},
                    {"x": 200, "y": 150, "width": 4, "color": "#0000ff"}], "pauseAfter": 0.2},
        {"points": [{"x": 50, "y": 250, "width": 6, "color": "#00ff00"},
                    {"x": 380, "y": 250, "width": 6, "color": "#00ff00"}]}]})";
    // Ends with its own closing brace, so appended to the journey with its final brace chopped
    // off, it closes the object. Label points count within their leg: Rennes is the second leg's
    // last point.
    const QByteArray labels = R"(, "labels": [{"leg": 0, "point": 0, "text": "Brest", "size": 0.05},
                                             {"leg": 1, "point": 1, "text": "Rennes", "side": "above"}]})";
    WindowDriver driver;
    driver.open();
    const QString route = driver.root() + QStringLiteral("/voyage.trajet");
    WindowDriver::writeFile(route, journey.chopped(1) + labels);
    driver.openRoute(route);
    driver.go();
    const QMap<QString, QByteArray> go = files(driver.sequences());
    // Two batches, 0.2 s × 25 = 5 pause frames, two batches: 9.
    QCOMPARE(go.size(), 9);
    // The run leaves no name on the canvas: the window shows them over it.
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    const Result result = render(driver.root(), {QStringLiteral("--render"), route,
                                                 QStringLiteral("--output"), QStringLiteral("rendu")});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    // The same frames, but for the letters' edges: the window's font engine gives their
    // outlines a shade apart from the command line's.
    const QMap<QString, QByteArray> rendered = files(driver.root() + QStringLiteral("/rendu"));
    // The same names, with the bytes compared by picture below.
    QCOMPARE(rendered.keys(), go.keys());
    for (const QString &name : go.keys()) {
        // Compared by peak signal-to-noise ratio above 50 dB instead of byte for byte.
        const double psnr = PictureDifference::psnr(QImage::fromData(go.value(name)), QImage::fromData(rendered.value(name)));
        QVERIFY2(psnr > 50, qPrintable(QStringLiteral("%1: %2 dB").arg(name).arg(psnr)));
    }

    const QString unnamed = driver.root() + QStringLiteral("/sans-noms.trajet");
    // Only Brest: the same journey without Rennes.
    WindowDriver::writeFile(unnamed, journey.chopped(1) + R"(, "labels": [{"leg": 0, "point": 0, "text": "Brest", "size": 0.05}]})");
    const Result plain = render(driver.root(), {QStringLiteral("--render"), unnamed,
                                                QStringLiteral("--output"), QStringLiteral("sans")});
    QVERIFY2(plain.status == 0, qPrintable(plain.err));
    const QMap<QString, QByteArray> without = files(driver.root() + QStringLiteral("/sans"));
    // Batches of one frame: the last point is reached in the last frame.
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(without.value(WindowDriver::frameName(i)), rendered.value(WindowDriver::frameName(i)));
    // Frame 9 reaches Rennes's point, so the name shows there only in the labelled render.
    QVERIFY(without.value(WindowDriver::frameName(9)) != rendered.value(WindowDriver::frameName(9)));
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
