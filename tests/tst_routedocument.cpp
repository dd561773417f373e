/*
 * Exercises RouteDocument, the route being edited: its points, legs, times, labels, settings and
 * animation options, a history that undo and redo walk, a recovery file kept while changes are
 * unsaved, and reading and writing through RouteFile. Tests write small route files into temporary
 * folders with writeFile, open them, make a change through the document's setters or through
 * RouteEdit, then compare legs, points, times, pace and the statusChanged, replaced, notice and
 * pointsReplaced signals. Edits made directly on points() are passed to record() afterwards, as
 * the editor makes them. Files come in version 1, with each point as an "x,y,width,colour" string
 * in twips, and version 2, with legs holding point objects.
 */
#include "app/RouteDocument.h"
#include "route/RouteEdit.h"

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

namespace {

// Writes content to a file in dir and returns its path; a failed open or short write ends the run
// with qFatal, since every caller depends on the file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

}

// The route in hand: what counts as a change, what opening and recovering take, and
// what reaches the route file.
class TestRouteDocument : public QObject
{
    Q_OBJECT

private slots:
    void changesMarkAndKeepRecovery();
    void openTakesTheFileWhole();
    void backwardTimesAreSaidSo();
    void badFileChangesNothing();
    void timePaceNeedsTimes_data();
    void timePaceNeedsTimes();
    void editsKeepTimes_data();
    void editsKeepTimes();
    void fieldWithoutNumberWritesInitialValue();
    void trackReplacingAJourneyIsOneLeg();
    void markerKeepsOtherVehicles();
    void newLegIsLikeTheOneBefore();
    void legLookStaysInRange();
    void legPenIsOneChange();
};

void TestRouteDocument::changesMarkAndKeepRecovery()
{
    QTemporaryDir recovery;
    // Recovery copies go into this temporary folder, named after the process id.
    RouteDocument document(recovery.path());
    QSignalSpy status(&document, &RouteDocument::statusChanged);

    // The same settings or options again are no change.
    document.setSettings(RouteDocument::Settings());
    document.setAnimation(AnimationOptions());
    QVERIFY(!document.hasUnsavedChanges());
    QCOMPARE(status.count(), 0);
    const QString kept = recovery.filePath(QString::number(QCoreApplication::applicationPid())
                                           + QStringLiteral(".json"));
    QVERIFY(!QFile::exists(kept));

    RouteDocument::Settings settings;
    settings.frames = 12;
    // A real change marks the document, signals once and writes the recovery copy.
    document.setSettings(settings);
    QVERIFY(document.hasUnsavedChanges());
    QCOMPARE(status.count(), 1);
    QVERIFY(QFile::exists(kept));
    // Its own copy's file is no orphan.
    QCOMPARE(document.orphans().size(), 0);

    // Saving ends the unsaved state and the recovery file with it.
    QTemporaryDir folder;
    // saveAs returns an empty string on success.
    QCOMPARE(document.saveAs(folder.filePath(QStringLiteral("a.trajet"))), QString());
    QVERIFY(!document.hasUnsavedChanges());
    QCOMPARE(document.fileName(), folder.filePath(QStringLiteral("a.trajet")));
    QVERIFY(!QFile::exists(kept));
}

void TestRouteDocument::openTakesTheFileWhole()
{
    QTemporaryDir dir;
    // Colour value 255 is read as red; "note" is a key the document does not use, carried through
    // unread.
    const QString path = writeFile(dir, QStringLiteral("r.trajet"),
                                   R"({"format": "corvelin-trajet", "version": 1,
                                       "points": ["1500,2250,4,16711680", "3000,2250,7,255"],
                                       "prefix": "Vol", "start": -3, "frames": 12, "width": 7,
                                       "color": 255, "animation": {"fps": 50}, "note": "à garder",
                                       "times": ["2024-05-01T09:30:00Z", "2024-05-01T09:31:00Z"],
                                       "georef": {"projection": "lonlat", "points":
                                                  [{"x": 1.5, "y": 2, "lat": 48.5, "lon": -4.25}]}})");
    RouteDocument document;
    // A point already held, which opening has to replace.
    document.points().append(RoutePoint::atTwips(QPoint(15, 15), 4, QColor(0, 0, 0)));
    QSignalSpy replaced(&document, &RouteDocument::replaced);
    QString problem;
    // Opening replaces the content in one step with one replaced signal and leaves nothing
    // unsaved.
    QVERIFY2(document.open(path, &problem), qPrintable(problem));
    QCOMPARE(replaced.count(), 1);
    QVERIFY(!document.hasUnsavedChanges());
    QCOMPARE(document.points().size(), 2);
    QCOMPARE(document.settings().prefix, QStringLiteral("Vol"));
    QCOMPARE(document.settings().start, -3);
    QCOMPARE(document.settings().width, 7);
    QCOMPARE(document.settings().color, QColor(255, 0, 0));
    QCOMPARE(document.animation().fps, 50);
    const RouteFile back = document.toRouteFile();
    QCOMPARE(back.frames, 12);
    // Keys the document does not use come back in others.
    QCOMPARE(back.others.value(QStringLiteral("note")).toString(), QStringLiteral("à garder"));
    // The track's times and the map's reference points go back into the file.
    const QList<qint64> times = RoutePoint::timesOf(back.points);
    QCOMPARE(times.size(), 2);
    // Times one minute apart are 60 000 ms between the two points.
    QCOMPARE(times[1] - times[0], 60000);
    QCOMPARE(back.georef.points.size(), 1);
    QCOMPARE(back.georef.points[0].pixel, QPointF(1.5, 2));
}

void TestRouteDocument::timePaceNeedsTimes_data()
{
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QString>("said");   // empty when the file opens

    // Two points in twips; each row adds times or not, and said holds the words of the reason a
    // row fails to open.
    const QByteArray points = R"("version": 1, "points": ["15,15,4,0", "30,15,4,0"])";
    // Equal times count as in order.
    QTest::newRow("in order") << points + R"(, "times": ["2024-05-01T09:30:00Z", "2024-05-01T09:30:00Z"])"
                              << QString();
    // No times at all leave the time pace nothing to go by.
    QTest::newRow("none") << points << "n'ont pas tous une heure";
    QTest::newRow("backwards") << points + R"(, "times": ["2024-05-01T09:30:00Z", "2024-05-01T09:29:59Z"])"
                               << "reculent";
    // Each leg keeps its own clock.
    const auto journey = [](const char *first, const char *second) {
        // Builds a version 2 file of two legs whose second leg starts earlier than the first ends;
        // only times within one leg are compared.
        return QByteArray(R"("version": 2, "legs": [{"points": [)"
                          R"({"x": 1, "y": 1, "width": 4, "color": "#000000", "time": "2024-05-01T09:30:00Z"},)"
                          R"({"x": 2, "y": 1, "width": 4, "color": "#000000", "time": ")") + first + R"("}]},)"
                R"({"points": [{"x": 1, "y": 1, "width": 4, "color": "#000000", "time": "2024-04-01T08:00:00Z"},)"
                R"({"x": 2, "y": 1, "width": 4, "color": "#000000", "time": ")" + second + R"("}]}])";
    };
    QTest::newRow("legs, each in order") << journey("2024-05-01T09:31:00Z", "2024-04-01T08:01:00Z") << QString();
    QTest::newRow("legs, one backwards") << journey("2024-05-01T09:31:00Z", "2024-04-01T07:01:00Z") << "reculent";
}

void TestRouteDocument::timePaceNeedsTimes()
{
    QFETCH(QByteArray, route);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("r.trajet"),
                                   R"({"format": "corvelin-trajet", )" + route
                                           + R"(, "animation": {"growth": "smooth", "pace": "time"}})");
    RouteDocument document;
    QString problem;
    // open succeeds just when said is empty, and a failure names « animation.pace » with its
    // reason; contains() of an empty string is true, so rows that open need no message.
    QCOMPARE(document.open(path, &problem), said.isEmpty());
    QVERIFY2(problem.contains(said) && (said.isEmpty() || problem.contains(QStringLiteral("« animation.pace »"))),
             qPrintable(problem));
    // timed() agrees with whether the file opened with its time pace.
    QCOMPARE(document.timed(), said.isEmpty());
}

void TestRouteDocument::editsKeepTimes_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QList<qint64>>("after");   // the times; empty: none, and pace "speed"

    // The file's times are 0, 10 s and 30 s at x 0, 100 and 200 pixels; moving a point keeps all
    // three.
    QTest::newRow("move") << "move" << QList<qint64>{0, 10000, 30000};
    // A quarter of the way from point 0 to point 1: a quarter of their 10 s.
    QTest::newRow("insert") << "insert" << QList<qint64>{0, 2500, 10000, 30000};
    // Deleting the middle point drops its time and keeps the other two.
    QTest::newRow("delete") << "delete" << QList<qint64>{0, 30000};
    QTest::newRow("take the last") << "last" << QList<qint64>{0, 10000};
    // A point added without a time leaves the route partly untimed, so the times go, the pace
    // falls back to speed and one notice says so.
    QTest::newRow("add a point") << "add" << QList<qint64>{};
    QTest::newRow("clear") << "clear" << QList<qint64>{};
}

void TestRouteDocument::editsKeepTimes()
{
    QFETCH(QString, edit);
    QFETCH(QList<qint64>, after);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("r.trajet"),
                                   R"({"format": "corvelin-trajet", "version": 1,
                                       "points": ["0,0,4,0", "1500,0,4,0", "3000,0,4,0"],
                                       "times": ["1970-01-01T00:00:00Z", "1970-01-01T00:00:10Z", "1970-01-01T00:00:30Z"],
                                       "animation": {"growth": "smooth", "pace": "time"}})");
    RouteDocument document;
    QVERIFY(document.open(path, nullptr));
    QSignalSpy notices(&document, &RouteDocument::notice);
    QList<RoutePoint> &points = document.points();
    // The list before the edit, which the moved, deleted, taken-last and cleared edits keep so
    // they can be undone.
    const QList<RoutePoint> all = points;
    // Made as the editor makes them: a moved point keeps its time, a new one has none.
    const auto at = [](int x, int y) { return RoutePoint::atTwips(QPoint(x, y), 4, QColor(0, 0, 0)); };
    RouteEdit *change = nullptr;
    if (edit == QLatin1String("move")) {
        points[1].position = QPointF(100, 60);
        change = RouteEdit::moved(points, 1, all[1]);
    } else if (edit == QLatin1String("insert")) {
        points.insert(1, at(375, 0));
        change = RouteEdit::inserted(points, 1);
    } else if (edit == QLatin1String("delete")) {
        points.removeAt(1);
        change = RouteEdit::deleted(points, 1, all[1]);
    } else if (edit == QLatin1String("last")) {
        points.removeAt(2);
        change = RouteEdit::takenLast(points, all[2]);
    } else if (edit == QLatin1String("add")) {
        points.append(at(3000, 1500));
        change = RouteEdit::added(points);
    } else {
        points.clear();
        change = RouteEdit::cleared(points, all);
    }
    // The edit is already applied to points(); after record the times and pace match it.
    document.record(change);
    const auto pace = after.isEmpty() ? AnimationOptions::Pace::Speed : AnimationOptions::Pace::Time;
    QCOMPARE(document.times(), after);
    QCOMPARE(document.animation().pace, pace);
    // A notice comes only when the times are lost.
    QCOMPARE(notices.count(), after.isEmpty() ? 1 : 0);
    // Saved as they stand.
    QCOMPARE(RoutePoint::timesOf(document.toRouteFile().points), after);

    // Undo brings back the times and the pace, redo the edit's.
    document.history().undo();
    QCOMPARE(document.times(), (QList<qint64>{0, 10000, 30000}));
    QCOMPARE(document.animation().pace, AnimationOptions::Pace::Time);
    QVERIFY(document.timed());
    // The note on the lost times no longer holds, and holds again once redone.
    if (after.isEmpty())
        QCOMPARE(notices.takeLast().constFirst().toString(), QString());
    // Redo loses the times again and repeats the notice.
    document.history().redo();
    QCOMPARE(document.times(), after);
    QCOMPARE(document.animation().pace, pace);
    if (after.isEmpty())
        QVERIFY(notices.takeLast().constFirst().toString().startsWith(QStringLiteral("Le trajet n'a plus l'heure")));
}

void TestRouteDocument::backwardTimesAreSaidSo()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("r.trajet"),
                                   R"({"format": "corvelin-trajet", "version": 1,
                                       "points": ["0,0,4,0", "1500,0,4,0"],
                                       "times": ["1970-01-01T00:00:00Z", "1970-01-01T00:00:10Z"],
                                       "animation": {"growth": "smooth", "pace": "time"}})");
    RouteDocument document;
    QVERIFY(document.open(path, nullptr));
    QSignalSpy notices(&document, &RouteDocument::notice);
    // A track whose every point has a time, the second before the first.
    document.replacePoints({{QPoint(0, 0), 4, QColor(0, 0, 0), 10000}, {QPoint(15, 15), 4, QColor(0, 0, 0), 0}},
                           QStringLiteral("trace importée"));
    // The replacing track's times go backwards, so the time pace drops to speed and one notice
    // starts with the reason.
    QCOMPARE(document.animation().pace, AnimationOptions::Pace::Speed);
    QCOMPARE(notices.count(), 1);
    QVERIFY2(notices.constFirst().constFirst().toString().startsWith(QStringLiteral("Les heures des points du trajet reculent : ")),
             qPrintable(notices.constFirst().constFirst().toString()));
}

void TestRouteDocument::badFileChangesNothing()
{
    QTemporaryDir dir;
    // An fps of 0 makes the file fail to open.
    const QString path = writeFile(dir, QStringLiteral("bad.trajet"),
                                   R"({"format": "corvelin-trajet", "version": 1, "points": [],
                                       "animation": {"fps": 0}})");
    RouteDocument document;
    document.points().append(RoutePoint::atTwips(QPoint(15, 15), 4, QColor(0, 0, 0)));
    QSignalSpy replaced(&document, &RouteDocument::replaced);
    QString problem;
    QVERIFY(!document.open(path, &problem));
    // The problem names the bad key and the file; the document keeps its point and stays without a
    // file name.
    QVERIFY2(problem.contains(QStringLiteral("animation.fps")) && problem.contains(QStringLiteral("bad.trajet")),
             qPrintable(problem));
    QCOMPARE(replaced.count(), 0);
    QCOMPARE(document.points().count(), 1);
    QCOMPARE(document.fileName(), QString());
}

void TestRouteDocument::fieldWithoutNumberWritesInitialValue()
{
    RouteDocument document;
    RouteDocument::Settings settings;
    // Fields left without a number write the route file's initial start and frame count.
    settings.start = std::nullopt;
    settings.frames = std::nullopt;
    document.setSettings(settings);
    const RouteFile route = document.toRouteFile();
    QCOMPARE(route.start, RouteFile::initialStart);
    QCOMPARE(route.frames, RouteFile::initialFrames);
}

// A track's points in place of a journey's make one leg, with the journey's first
// vehicle; undone, the legs come back. A marker chosen goes to every leg.
void TestRouteDocument::trackReplacingAJourneyIsOneLeg()
{
    QTemporaryDir dir;
    // Two legs: the first with pauseAfter 3 and the car, the second with neither.
    const QString path = writeFile(dir, QStringLiteral("r.trajet"), R"({"format": "corvelin-trajet", "version": 2, "legs": [
        {"points": [{"x": 1, "y": 1, "width": 4, "color": "#000000"}], "pauseAfter": 3, "vehicle": "car"},
        {"points": [{"x": 2, "y": 1, "width": 4, "color": "#000000"}]}]})");
    RouteDocument document;
    QString problem;
    QVERIFY2(document.open(path, &problem), qPrintable(problem));
    const QList<RoutePoint> journey = document.points();
    const QList<RouteLeg> legs = document.legs();
    // The first leg's car becomes the animation's marker.
    QCOMPARE(document.animation().marker, AnimationOptions::Marker::Car);

    // One point in place of both legs gives one leg without pause but with the first leg's car,
    // written as version 1.
    document.replacePoints({RoutePoint::atTwips(QPoint(15, 15), 4, QColor(0, 0, 0))}, QStringLiteral("trace"));
    QCOMPARE(document.legs(), (QList<RouteLeg>{{0, RouteLeg::Vehicle::Car}}));
    QCOMPARE(document.toRouteFile().writtenVersion(), 1);
    // Undo brings back both the points and the two legs.
    document.history().undo();
    QCOMPARE(document.points(), journey);
    QCOMPARE(document.legs(), legs);

    // The animation's marker, chosen anew, is every leg's vehicle, as a new route's
    // options give its one leg.
    AnimationOptions options = document.animation();
    // The marker is set to none first, so setting the car next is a change that reaches both legs,
    // pauses kept.
    options.marker = AnimationOptions::Marker::None;
    document.setAnimation(options);
    options.marker = AnimationOptions::Marker::Car;
    document.setAnimation(options);
    QCOMPARE(document.legs(), (QList<RouteLeg>{{3, RouteLeg::Vehicle::Car}, {0, RouteLeg::Vehicle::Car}}));
    // A new document given these options starts with one car leg.
    QCOMPARE(RouteDocument(QString(), options).legs(), (QList<RouteLeg>{{0, RouteLeg::Vehicle::Car}}));
}

// A marker chosen anew is the vehicle of the legs with the car or none (a car's size goes
// with it); a leg with another vehicle (a plane, the user's picture) keeps it, the user
// is told, and the route writes and reads back as it is held.
void TestRouteDocument::markerKeepsOtherVehicles()
{
    QTemporaryDir dir;
    // A small transparent picture beside the file, so the picture leg's file exists when the route
    // is read.
    QImage bus(16, 8, QImage::Format_ARGB32);
    bus.fill(Qt::transparent);
    QVERIFY(bus.save(dir.filePath(QStringLiteral("bus.png"))));
    const QString path = writeFile(dir, QStringLiteral("r.trajet"), R"({"format": "corvelin-trajet", "version": 2, "legs": [
        {"points": [{"x": 1, "y": 1, "width": 4, "color": "#000000"}], "vehicle": {"builtIn": "car", "size": 96}},
        {"points": [{"x": 2, "y": 1, "width": 4, "color": "#000000"}], "vehicle": {"picture": "bus.png", "size": 40},
         "line": "dashed"},
        {"points": [{"x": 3, "y": 1, "width": 4, "color": "#000000"}], "vehicle": "plane"}]})");
    RouteDocument document;
    QString problem;
    QVERIFY2(document.open(path, &problem), qPrintable(problem));
    const QList<RouteLeg> opened = document.legs();
    QSignalSpy notices(&document, &RouteDocument::notice);
    AnimationOptions options = document.animation();
    // The first leg's car gives the animation's marker.
    QCOMPARE(options.marker, AnimationOptions::Marker::Car);
    options.marker = AnimationOptions::Marker::None;
    document.setAnimation(options);
    QList<RouteLeg> expected = opened;
    // Only the car leg takes the new marker, its size going to 0; the picture and plane legs keep
    // theirs and one notice tells of them.
    expected[0].vehicle = RouteLeg::Vehicle::None;
    expected[0].vehicleSize = 0;
    QCOMPARE(document.legs(), expected);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().first().toString(),
             QStringLiteral("Les étapes qui ont un autre véhicule que la voiture le gardent : la fenêtre « Étapes » "
                            "le change."));
    // write returns an empty string on success; read's result tests false on failure, with problem
    // filled.
    QVERIFY2(document.toRouteFile().write(path).isEmpty(), qPrintable(path));
    const auto back = RouteFile::read(path, &problem);
    QVERIFY2(back, qPrintable(problem));
    // The legs come back from the file as the document holds them.
    QCOMPARE(back->legs, document.legs());
}

// A new leg has the look and the vehicle of the leg it follows, without its pause; the
// car or none becomes the animation's vehicle, as for every new leg before.
void TestRouteDocument::newLegIsLikeTheOneBefore()
{
    RouteDocument document;
    QCOMPARE(document.animation().marker, AnimationOptions::Marker::None);
    // Legs in brace form are pause then vehicle: the car leg pauses 2, the plane 1, the picture
    // none.
    RouteLeg car{2, RouteLeg::Vehicle::Car};
    RouteLeg plane{1, RouteLeg::Vehicle::Plane};
    plane.line = RouteLeg::Line::Dotted;
    plane.outline = RouteLeg::Outline{3, QColor(255, 255, 255)};
    plane.arc = 0.25;
    RouteLeg picture{0, RouteLeg::Vehicle::Picture};
    picture.vehiclePicture = QStringLiteral("/pictures/bus.png");
    picture.vehicleSize = 64;
    picture.vehicleImage = QImage(16, 8, QImage::Format_ARGB32_Premultiplied);
    QList<RoutePoint> points;
    for (int leg = 0; leg < 3; ++leg) {
        RoutePoint point = RoutePoint::atTwips(QPoint(15 * leg, 15), 4, QColor(0, 0, 0));
        point.leg = leg;
        points << point;
    }
    // Three points, one per leg, with these three legs, as one change.
    document.replaceJourney(points, {car, plane, picture}, QStringLiteral("voyage"));

    RouteLeg noVehicle = car;
    noVehicle.pauseAfter = 0;
    noVehicle.vehicle = RouteLeg::Vehicle::None;
    RouteLeg planeAgain = plane;
    planeAgain.pauseAfter = 0;
    // Legs are added from the last back to the first, so each index still names the intended leg:
    // after leg 2 comes another picture leg, after the plane one without pause, and after the car
    // one with the animation's marker, none.
    document.addLeg(2);
    document.addLeg(1);
    document.addLeg(0);
    QCOMPARE(document.legs(), (QList<RouteLeg>{car, noVehicle, plane, planeAgain, picture, picture}));
    // The new picture leg carries the same image.
    QCOMPARE(document.legs().at(5).vehicleImage, picture.vehicleImage);
    document.history().undo();
    // One undo takes away only the last leg added.
    QCOMPARE(document.legs().size(), 5);
}

// A leg's look is brought within what route files allow, keeps the leg's pause, and is
// one change that undo takes back; a picture without a file is no look.
void TestRouteDocument::legLookStaysInRange()
{
    RouteDocument document;
    // A pause of 2 on the only leg of a new document, as one change.
    document.setPauseAfter(0, 2);
    RouteLeg look;
    look.pauseAfter = 7;
    look.vehicle = RouteLeg::Vehicle::Plane;
    look.vehiclePicture = QStringLiteral("/a/bus.png");
    // Each field of this look is out of range or set aside: a size below the minimum, an outline
    // width of 40, an arc of -0.9, a pause of 7 and a picture path with a plane.
    look.vehicleSize = 3;
    look.outline = RouteLeg::Outline{40, QColor(Qt::black)};
    look.arc = -0.9;
    document.setLegLook(0, look);
    // What is kept: the leg's own pause 2, the size raised to the minimum, outline width 20, arc
    // -0.5 and no picture path for a plane.
    RouteLeg kept{2, RouteLeg::Vehicle::Plane, RouteLeg::Line::Solid, RouteLeg::Outline{20, QColor(Qt::black)}};
    kept.vehicleSize = RouteLeg::minVehicleSize;
    kept.arc = -0.5;
    QCOMPARE(document.legs(), QList<RouteLeg>{kept});

    look.vehicle = RouteLeg::Vehicle::Picture;
    document.setLegLook(0, look);
    kept.vehicle = RouteLeg::Vehicle::Picture;
    kept.vehiclePicture = look.vehiclePicture;
    QCOMPARE(document.legs(), QList<RouteLeg>{kept});
    // A picture vehicle without a path is refused and changes nothing.
    look.vehiclePicture.clear();
    document.setLegLook(0, look);
    QCOMPARE(document.legs(), QList<RouteLeg>{kept});

    QSignalSpy redrawn(&document, &RouteDocument::pointsReplaced);
    // Undo takes back the picture look alone and redraws once.
    document.history().undo();
    QCOMPARE(redrawn.count(), 1);
    QCOMPARE(document.legs().first().vehicle, RouteLeg::Vehicle::Plane);
    // Three entries: the pause and the two looks that changed the leg; the refused look added
    // none.
    QCOMPARE(document.history().count(), 3);
}

// The width or colour given to a leg goes to all its points, whatever they had, and to
// no other's, their times and names kept: one change each, which undo takes back whole
// and redo makes again, the route drawn anew each time.
void TestRouteDocument::legPenIsOneChange()
{
    RouteDocument document;
    QList<RoutePoint> points;
    // Leg 0 has three points of mixed widths and colours, leg 1 one point; every point gets a
    // time, 1000 ms apart.
    const QList<std::tuple<int, int, QColor>> made{
            {0, 4, QColor(0, 0, 255)}, {0, 6, QColor(255, 0, 0)}, {0, 4, QColor(0, 0, 255)}, {1, 2, QColor(0, 255, 0)}};
    for (const auto &[leg, width, color] : made) {
        RoutePoint point = RoutePoint::atTwips(QPoint(15 * int(points.size()), 15), width, color);
        point.leg = leg;
        point.time = 1000 * points.size();
        points << point;
    }
    document.replaceJourney(points, {RouteLeg(), RouteLeg()}, QStringLiteral("voyage"));
    // A label that the pen changes must leave as it is.
    document.setLabel(1, RouteLabel{0, 1, QStringLiteral("Lyon")});
    const QList<RouteLabel> labels = document.labels();
    QCOMPARE(labels.size(), 1);
    const int changes = document.history().count();
    QSignalSpy redrawn(&document, &RouteDocument::pointsReplaced);

    // Builds the expected points: the given width or colour on the points of one leg, all others
    // as they were.
    const auto withPen = [](QList<RoutePoint> list, int leg, std::optional<int> width, std::optional<QColor> color) {
        for (RoutePoint &point : list) {
            if (point.leg == leg) {
                point.width = width.value_or(point.width);
                point.color = color.value_or(point.color);
            }
        }
        return list;
    };
    // Beyond the range: its end.
    document.setLegPen(0, 500, std::nullopt);
    const QList<RoutePoint> widened = withPen(points, 0, RouteFile::maxWidth, std::nullopt);
    QCOMPARE(document.points(), widened);
    document.setLegPen(0, std::nullopt, QColor(10, 20, 30));
    const QList<RoutePoint> coloured = withPen(widened, 0, std::nullopt, QColor(10, 20, 30));
    QCOMPARE(document.points(), coloured);
    // What the leg has already is no change.
    document.setLegPen(0, RouteFile::maxWidth, QColor(10, 20, 30));
    QCOMPARE(document.history().count(), changes + 2);
    // Two changes, two redraws, and the times of all four points still there.
    QCOMPARE(redrawn.count(), 2);
    QCOMPARE(document.labels(), labels);
    QCOMPARE(document.times().size(), points.size());

    // Each undo and redo restores one whole change, both width and colour steps in turn.
    document.history().undo();
    QCOMPARE(document.points(), widened);
    document.history().undo();
    QCOMPARE(document.points(), points);
    document.history().redo();
    QCOMPARE(document.points(), widened);
    document.history().redo();
    QCOMPARE(document.points(), coloured);
    // Two redraws from the changes and one for each of the four undo and redo steps.
    QCOMPARE(redrawn.count(), 6);
    QCOMPARE(document.labels(), labels);
}

QTEST_MAIN(TestRouteDocument)
#include "tst_routedocument.moc"
