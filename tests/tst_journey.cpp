/*
 * Drives the main window with a journey: a route split into legs, whose points may start new
 * pieces. It checks what is drawn, edited, undone, saved and shown in the « Étapes » window. Each
 * test opens a fresh WindowDriver, writes one of the JSON routes below into its root and opens it;
 * chooseLeg then opens the legs window and selects a row. Journey and the toString overloads let
 * QCOMPARE compare and print each point's leg and X and each leg's pause. Most tests compare the
 * canvas with WindowDriver::replayed, then undo with Ctrl+Z and redo with Ctrl+Y.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "route/PictureLoader.h"
#include "route/RouteFile.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QJsonDocument>
#include <QTableWidget>
#include <QJsonObject>
#include <QtTest>

namespace {

// Builds a mouse event at a point of the view, with its global position mapped from that point,
// and delivers it synchronously.
void send(QWidget *view, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// Two legs: the first with a new piece at its third point and a pause after it, the
// second straight across the map.
const QByteArray journey = R"({"format": "corvelin-trajet", "version": 2, "legs": [
    {"points": [{"x": 20, "y": 150, "width": 4, "color": "#0000ff"},
                {"x": 200, "y": 150, "width": 4, "color": "#0000ff"},
                {"x": 300, "y": 40, "width": 4, "color": "#ff0000", "break": true},
                {"x": 360, "y": 100.5, "width": 4, "color": "#ff0000"}],
     "pauseAfter": 1.5, "vehicle": "car"},
    {"points": [{"x": 50, "y": 250, "width": 6, "color": "#00ff00"},
                {"x": 380, "y": 250, "width": 6, "color": "#00ff00"}]}]})";

// The same journey, its first leg with a look of its own (the user's picture at its head)
// and points of two widths, and a third leg with a train.
const QByteArray lookedJourney = QByteArray(journey)
                                         .replace(R"("vehicle": "car")",
                                                  R"("vehicle": {"picture": "bus.png", "size": 40}, "line": "dashed",
                                  "outline": {"width": 3, "color": "#000000"}, "arc": 0.25)")
                                         .replace(R"({"x": 360, "y": 100.5, "width": 4,)", R"({"x": 360, "y": 100.5, "width": 8,)")
                                         .replace(R"("#00ff00"}]}]})", R"("#00ff00"}]},
    {"points": [{"x": 50, "y": 280, "width": 3, "color": "#000000"},
                {"x": 380, "y": 280, "width": 3, "color": "#000000"}], "vehicle": "train"}]})");

// The window, with the journey (or another) opened.
void openJourney(WindowDriver &driver, const QByteArray &route = journey)
{
    // The route goes into the driver's root as voyage.trajet, the same file the save check later
    // reads back.
    driver.open();
    const QString path = driver.root() + QStringLiteral("/voyage.trajet");
    WindowDriver::writeFile(path, route);
    driver.openRoute(path);
}

// A picture with transparent corners beside the route file, as a vehicle would be.
QString writeBus(const WindowDriver &driver, const QString &name = QStringLiteral("bus.png"))
{
    // 16 by 8 and fully transparent except for one red pixel at its centre, so it loads as a real
    // picture with transparent corners.
    QImage bus(16, 8, QImage::Format_ARGB32);
    bus.fill(Qt::transparent);
    bus.setPixel(8, 4, qRgb(200, 0, 0));
    const QString path = driver.root() + QLatin1Char('/') + name;
    // The tests cannot run without this file, so a failed write stops the whole run.
    if (!bus.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// What the look's controls of the window "Étapes" show, a control that is off said so.
QStringList lookFields(const QWidget &legs)
{
    // The eight controls are read in a fixed order, and every list compared in the tests follows
    // it: line, width, colour, outline width, outline colour, vehicle, vehicle size and arc.
    QStringList texts;
    for (const Control control : {Control::LegLineChoice, Control::LegWidthField, Control::LegColorButton,
                                  Control::LegOutlineWidthField, Control::LegOutlineColorButton, Control::LegVehicleChoice,
                                  Control::LegVehicleSizeField, Control::LegArcField}) {
        const QWidget *field = WindowDriver::control(legs, control);
        const auto *box = qobject_cast<const QComboBox *>(field);
        const auto *spin = qobject_cast<const QAbstractSpinBox *>(field);
        const auto *button = qobject_cast<const QPushButton *>(field);
        // A combo box gives its current entry, a spin box its text with suffix and locale, and a
        // button its label. That is how the colour buttons show a colour name or "variable".
        const QString text = box ? box->currentText() : spin ? spin->text() : button->text();
        texts << text + (field->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return texts;
}

// A choice in a list as the user makes it: the entry taken, and said so.
void pick(QComboBox *box, int index)
{
    // setCurrentIndex alone does not emit activated, which Qt reserves for user choices, so the
    // signal is emitted by hand to reach the window's handler.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The journey opened, its "Étapes" window open with the leg of that row chosen.
QTableWidget *chooseLeg(WindowDriver &driver, int row)
{
    // Opens the legs window from the main window, then selects the row. The table is returned so
    // tests can watch its rows and current row after later changes.
    driver.click(Control::LegsButton);
    auto *table = WindowDriver::control<QTableWidget>(driver.window(), Control::LegsTable);
    table->selectRow(row);
    return table;
}

// Each point's leg and X, and each leg's pause: what a change of the legs moves.
struct Journey
{
    QList<int> legs;
    QList<double> xs;
    QList<double> pauses;

    static Journey of(const MainWindow &window)
    {
        // Points are taken in the window's order, so each point's leg and its X together show
        // where a change moved it. Pauses are taken one per leg.
        Journey journey;
        for (const RoutePoint &point : window.points()) {
            journey.legs << point.leg;
            journey.xs << point.pixel().x();
        }
        for (const RouteLeg &leg : window.document().legs())
            journey.pauses << leg.pauseAfter;
        return journey;
    }
    bool operator==(const Journey &other) const
    {
        return legs == other.legs && xs == other.xs && pauses == other.pauses;
    }
};

// QCOMPARE prints a Journey through this overload when values differ. QTest frees the returned
// string with delete[], which matches qstrdup's allocation.
char *toString(const Journey &journey)
{
    const auto join = [](const auto &list) {
        QStringList texts;
        for (const auto value : list)
            texts << QString::number(value);
        return texts.join(QLatin1Char(' '));
    };
    return qstrdup(qPrintable(QStringLiteral("legs %1, x %2, pauses %3")
                                      .arg(join(journey.legs), join(journey.xs), join(journey.pauses))));
}

char *toString(const RouteLeg &leg)
{
    // An absent outline reads "none", and enums print as their integer values.
    const QString outline = leg.outline ? QStringLiteral("%1 %2").arg(leg.outline->width).arg(leg.outline->color.name())
                                        : QStringLiteral("none");
    return qstrdup(qPrintable(QStringLiteral("pause %1, vehicle %2 %3 %4, line %5, outline %6, arc %7")
                                      .arg(leg.pauseAfter)
                                      .arg(int(leg.vehicle))
                                      .arg(leg.vehiclePicture)
                                      .arg(leg.vehicleSize)
                                      .arg(int(leg.line))
                                      .arg(outline)
                                      .arg(leg.arc)));
}

}

Q_DECLARE_METATYPE(Journey)

namespace {

QPoint middle(const RoutePoint &from, const RoutePoint &to)
{
    // The midpoint of the segment between two points, rounded to a pixel. Tests read the canvas
    // there to tell whether that segment was drawn.
    return ((from.pixel() + to.pixel()) / 2).toPoint();
}

}

// A journey opened in the window: drawn leg by leg with its gaps left empty, and its
// legs, pieces and pauses kept through edits, undo and saving.
class TestJourney : public QObject
{
    Q_OBJECT

private slots:
    void gapsStayUndrawn();
    void editsKeepTheJourney();
    void deletingAPieceStartKeepsTheGap();
    void testStepsThroughThePoints();
    void framesOfASizeLeaveGapsUndrawn();
    void piecesFromThePointMenu_data();
    void piecesFromThePointMenu();
    void legChangesAreUndone_data();
    void legChangesAreUndone();
    void clicksGoToTheChosenLeg();
    void theListShowsEachLeg();
    void lookChangesAreUndone_data();
    void lookChangesAreUndone();
    void theLookFollowsTheChosenLeg();
    void penChangesAreUndone_data();
    void penChangesAreUndone();
    void aCancelledColourChangesNothing();
    void anUnreadablePictureChangesNothing();
};

void TestJourney::gapsStayUndrawn()
{
    WindowDriver driver;
    openJourney(driver);
    const QList<RoutePoint> points = driver.window().points();
    // Four points on leg 0, with index 2 starting a new piece, then two points on leg 1.
    QCOMPARE(points.size(), 6);
    const QImage image = driver.window().canvas().image();
    const QImage picture = driver.window().canvas().picture().convertToFormat(image.format());
    // A pixel counts as drawn when the canvas differs there from the bare picture beneath it.
    const auto drawn = [&](int from, int to) {
        const QPoint at = middle(points.at(from), points.at(to));
        return image.pixel(at) != picture.pixel(at);
    };
    QVERIFY(drawn(0, 1));
    QVERIFY(drawn(2, 3));
    QVERIFY(drawn(4, 5));
    // Across the break and between the legs, nothing.
    QVERIFY(!drawn(1, 2));
    QVERIFY(!drawn(3, 4));
    // The canvas must also equal the image the window gives when replaying its points, so drawing
    // step by step and redrawing in full agree.
    QCOMPARE(image, WindowDriver::replayed(driver.window()));
}

void TestJourney::editsKeepTheJourney()
{
    WindowDriver driver;
    openJourney(driver);
    const QList<RoutePoint> opened = driver.window().points();
    const QList<RouteLeg> legs = driver.window().document().legs();
    // The file gives the first leg a 1.5 s pause and a car, and the second leg neither.
    QCOMPARE(legs, (QList<RouteLeg>{{1.5, RouteLeg::Vehicle::Car}, {0, RouteLeg::Vehicle::None}}));

    // A click goes to the last leg, joined to its end.
    driver.draw({QPoint(380, 40)});
    QCOMPARE(driver.window().points().size(), 7);
    QCOMPARE(driver.window().points().last().leg, 1);
    QVERIFY(driver.window().points().last().joins(opened.last()));
    // Erasing the last point removes only the point the click just added.
    driver.click(Control::EraseLastButton);
    QCOMPARE(driver.window().points(), opened);

    // "tout" leaves one leg for a route drawn anew; undone, the journey is back whole.
    driver.click(Control::EraseAllButton);
    QVERIFY(driver.window().points().isEmpty());
    QCOMPARE(driver.window().document().legs().size(), 1);
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), opened);
    QCOMPARE(driver.window().document().legs(), legs);
    // The restored drawing must match a replay, not just the restored point list.
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));

    // The recovery file keeps the journey as it stands.
    const QString recovery = driver.dataHome() + QLatin1Char('/') + QCoreApplication::applicationName()
            + QStringLiteral("/recovery/%1.json").arg(QCoreApplication::applicationPid());
    // The recovery file is JSON holding the route under "route", and it is read back through
    // RouteFile like any route file.
    const QJsonObject kept = QJsonDocument::fromJson(WindowDriver::contents(recovery)).object();
    QString problem;
    const auto recovered = RouteFile::fromJson(QJsonDocument(kept.value(QStringLiteral("route")).toObject()).toJson(),
                                               QString(), &problem);
    QVERIFY2(recovered, qPrintable(problem));
    QCOMPARE(recovered->points, opened);
    QCOMPARE(recovered->legs, legs);

    // Saved, it is the file this program writes of what it opened, second version.
    driver.click(Control::SaveButton);
    const QString saved = driver.root() + QStringLiteral("/voyage.trajet");
    // The journey parsed and written again by RouteFile gives the text the save must produce. Only
    // the part from the "legs" key to the end is compared, since what comes before may differ.
    const auto original = RouteFile::fromJson(journey, driver.root(), &problem);
    QVERIFY2(original, qPrintable(problem));
    QByteArray expected = original->toJson(driver.root());
    // With the animation the window gives every route.
    const auto back = RouteFile::read(saved, &problem);
    QVERIFY2(back, qPrintable(problem));
    // The saved file must read back as written in the second version of the format, with the same
    // points and legs.
    QCOMPARE(back->writtenVersion(), 2);
    QCOMPARE(back->points, original->points);
    QCOMPARE(back->legs, original->legs);
    QVERIFY(WindowDriver::contents(saved).endsWith(expected.mid(expected.indexOf("\"legs\""))));
}

void TestJourney::deletingAPieceStartKeepsTheGap()
{
    WindowDriver driver;
    openJourney(driver);
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    const QList<RoutePoint> opened = driver.window().points();
    driver.click(Control::EditButton);
    // (300, 40) is the point that starts the piece inside leg 0.
    QVERIFY(driver.chooseInPointMenu(QPoint(300, 40), QStringLiteral("Supprimer le point")));

    QList<RoutePoint> after = opened;
    // Removing index 2 moves the next point, (360, 100.5), to index 2. It must take over the piece
    // start, or a line would be drawn from (200, 150) across where the break was.
    after.removeAt(2);
    after[2].pieceStart = true;
    QCOMPARE(driver.window().points(), after);
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    const QImage image = driver.window().canvas().image();
    const QPoint gap = middle(after.at(1), after.at(2));
    // At the midpoint of that gap the canvas shows only the picture.
    QCOMPARE(image.pixel(gap), driver.window().canvas().picture().convertToFormat(image.format()).pixel(gap));

    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), opened);
}

// "Test" in steps of a second shows each point's batch, the pause between the legs
// taking no step, as the holds take none.
void TestJourney::testStepsThroughThePoints()
{
    WindowDriver driver;
    openJourney(driver);
    driver.services.clockMs = 36000400;
    int steps = 0;
    // Counts every step the test run takes.
    driver.services.onTick = [&steps](int) { ++steps; };
    driver.click(Control::TestButton);
    // One step per point: six points give six ticks.
    QCOMPARE(steps, 6);
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
}

// Frames of a size of their own draw the route through the camera: no line there
// either across the break or between the legs.
void TestJourney::framesOfASizeLeaveGapsUndrawn()
{
    WindowDriver driver;
    openJourney(driver);
    const QList<RoutePoint> points = driver.window().points();
    AnimationOptions options = driver.window().animationOptions();
    // Frames the same size as the picture, so the points' pixel coordinates can be read directly
    // in the frames.
    options.camera.size = driver.window().canvas().picture().size();
    driver.window().setAnimationOptions(options);
    driver.go();
    const QStringList frames = driver.sequenceFiles();
    QVERIFY(frames.size() > 2);
    const QImage first(driver.sequences() + QLatin1Char('/') + frames.constFirst());
    const QImage last(driver.sequences() + QLatin1Char('/') + frames.constLast());
    const auto drawn = [&](int from, int to) {
        const QPoint at = middle(points.at(from), points.at(to));
        // Drawn means the last frame differs from the first at the midpoint, the first frame
        // showing the route before any of it is drawn.
        return last.pixel(at) != first.pixel(at);
    };
    QVERIFY(drawn(0, 1));
    QVERIFY(drawn(4, 5));
    QVERIFY(!drawn(1, 2));
    QVERIFY(!drawn(3, 4));
}


// The edit that each row of legChangesAreUndone makes to the chosen leg.
enum class LegChange { NewLeg, Remove, Up, Down, Pause };
Q_DECLARE_METATYPE(LegChange)

void TestJourney::legChangesAreUndone_data()
{
    QTest::addColumn<LegChange>("change");
    QTest::addColumn<int>("row");
    QTest::addColumn<Journey>("after");
    const QList<double> first{20, 200, 300, 360};
    const QList<double> second{50, 380};
    // A new leg goes right after the chosen one. With row 0 chosen, an empty leg lands at index 1,
    // so the old second leg's points become leg 2 and the pauses become 1.5, 0, 0.
    QTest::newRow("new leg after the first")
            << LegChange::NewLeg << 0 << Journey{{0, 0, 0, 0, 2, 2}, first + second, {1.5, 0, 0}};
    QTest::newRow("new leg at the end")
            << LegChange::NewLeg << 1 << Journey{{0, 0, 0, 0, 1, 1}, first + second, {1.5, 0, 0}};
    // Deleting a leg drops its points, and the remaining points renumber from leg 0.
    QTest::newRow("first deleted") << LegChange::Remove << 0 << Journey{{0, 0}, second, {0}};
    QTest::newRow("last deleted") << LegChange::Remove << 1 << Journey{{0, 0, 0, 0}, first, {1.5}};
    // Moving leg 1 up and moving leg 0 down give the same swap: the X values 50 and 380 come
    // first, and each pause follows its leg.
    QTest::newRow("second up") << LegChange::Up << 1 << Journey{{0, 0, 1, 1, 1, 1}, second + first, {0, 1.5}};
    QTest::newRow("first down") << LegChange::Down << 0 << Journey{{0, 0, 1, 1, 1, 1}, second + first, {0, 1.5}};
    // The pause field changes only the chosen leg's pause, here from 0 to 12.5.
    QTest::newRow("pause") << LegChange::Pause << 1 << Journey{{0, 0, 0, 0, 1, 1}, first + second, {1.5, 12.5}};
}

// Each change of the legs is one step of the history, undone and redone whole, and
// the list and the canvas follow.
void TestJourney::legChangesAreUndone()
{
    QFETCH(LegChange, change);
    QFETCH(int, row);
    QFETCH(Journey, after);
    WindowDriver driver;
    openJourney(driver);
    const Journey opened = Journey::of(driver.window());
    const QImage openedImage = driver.window().canvas().image();
    // The table is kept so the test can check that its row count, one row per leg, follows each
    // change.
    QTableWidget *table = chooseLeg(driver, row);
    switch (change) {
    case LegChange::NewLeg:
        driver.click(Control::NewLegButton);
        break;
    case LegChange::Remove:
        driver.click(Control::RemoveLegButton);
        break;
    case LegChange::Up:
        driver.click(Control::LegUpButton);
        break;
    case LegChange::Down:
        driver.click(Control::LegDownButton);
        break;
    case LegChange::Pause:
        WindowDriver::control<QDoubleSpinBox>(driver.window(), Control::LegPauseField)->setValue(12.5);
        break;
    }
    QCOMPARE(Journey::of(driver.window()), after);
    QCOMPARE(table->rowCount(), after.pauses.size());
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    const QImage changedImage = driver.window().canvas().image();

    // Undo must bring back exactly the points, legs and image that were opened.
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Journey::of(driver.window()), opened);
    QCOMPARE(table->rowCount(), opened.pauses.size());
    QCOMPARE(driver.window().canvas().image(), openedImage);
    QTest::keyClick(&driver.window(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Journey::of(driver.window()), after);
    QCOMPARE(driver.window().canvas().image(), changedImage);
}

// Clicks go to the end of the leg chosen, and to a new leg once it is made.
void TestJourney::clicksGoToTheChosenLeg()
{
    WindowDriver driver;
    openJourney(driver);
    QTableWidget *table = chooseLeg(driver, 0);
    driver.draw({QPoint(380, 40)});
    // The new point lands at index 4, the end of leg 0, joined to that leg's last point, and leg
    // 1's points shift to indices 5 and 6.
    QCOMPARE(Journey::of(driver.window()).legs, (QList<int>{0, 0, 0, 0, 0, 1, 1}));
    QCOMPARE(driver.window().points().at(4).pixel(), QPointF(380, 40));
    QVERIFY(driver.window().points().at(4).joins(driver.window().points().at(3)));
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));

    driver.click(Control::NewLegButton);
    // The new leg comes right after the chosen one and becomes the current row.
    QCOMPARE(table->currentRow(), 1);
    driver.draw({QPoint(100, 200), QPoint(150, 200)});
    QCOMPARE(Journey::of(driver.window()).legs, (QList<int>{0, 0, 0, 0, 0, 1, 1, 2, 2}));
    QCOMPARE(driver.window().points().at(6).pixel(), QPointF(150, 200));
    // The new leg's first point, index 5, is not joined to the end of leg 0, while its second
    // point joins its first.
    QVERIFY(!driver.window().points().at(5).joins(driver.window().points().at(4)));
    QVERIFY(driver.window().points().at(6).joins(driver.window().points().at(5)));
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));

    // The new leg undone, the last leg is the one clicks go to again.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    // Three undos take back the two points and the new leg, leaving two legs with row 1 still
    // current.
    QCOMPARE(driver.window().document().legs().size(), 2);
    QCOMPARE(table->currentRow(), 1);
    driver.draw({QPoint(10, 10)});
    // So a click now goes to leg 1, the last leg.
    QCOMPARE(driver.window().points().last().leg, 1);
}

// Each leg's number, points, length and pause; in kilometres once the map is placed.
void TestJourney::theListShowsEachLeg()
{
    WindowDriver driver;
    openJourney(driver);
    QTableWidget *table = chooseLeg(driver, 0);
    const auto row = [table](int row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        return cells;
    };
    // 180 px, then no line across the break, then 85.2 px.
    QCOMPARE(row(0), (QStringList{"1", "4", "265 px", "1,5 s"}));
    // The second leg runs from X 50 to 380 at the same height, which gives 330 px. The numbers use
    // a decimal comma.
    QCOMPARE(row(1), (QStringList{"2", "2", "330 px", "0,0 s"}));
    QCOMPARE(WindowDriver::control<QDoubleSpinBox>(driver.window(), Control::LegPauseField)->value(), 1.5);
    // The first row cannot move up, but it can move down.
    QVERIFY(!driver.control(Control::LegUpButton)->isEnabled());
    QVERIFY(driver.control(Control::LegDownButton)->isEnabled());
}

// Which control of the leg's look a row of lookChangesAreUndone operates.
enum class LookChange { Line, OutlineWidth, OutlineColor, Vehicle, Picture, VehicleSize, Arc };
Q_DECLARE_METATYPE(LookChange)
Q_DECLARE_METATYPE(RouteLeg)

void TestJourney::lookChangesAreUndone_data()
{
    QTest::addColumn<LookChange>("change");
    QTest::addColumn<int>("row");
    // The chosen leg's look after the change; a picture's path is relative to the route's folder.
    QTest::addColumn<RouteLeg>("after");
    // The look that lookedJourney gives leg 0: pause 1.5, a picture vehicle of size 40, dashed
    // line, 3 px black outline and an arc of 0.25.
    RouteLeg first{1.5, RouteLeg::Vehicle::Picture, RouteLeg::Line::Dashed, RouteLeg::Outline{3, QColor(0, 0, 0)},
                   QStringLiteral("bus.png"), 40, 0.25};
    // Leg 1 keeps every default apart from its pause of 0 and having no vehicle.
    const RouteLeg second{0, RouteLeg::Vehicle::None};
    const auto changed = [](RouteLeg leg, const std::function<void(RouteLeg &)> &change) {
        change(leg);
        return leg;
    };
    QTest::newRow("dotted") << LookChange::Line << 1
                            << changed(second, [](RouteLeg &leg) { leg.line = RouteLeg::Line::Dotted; });
    QTest::newRow("solid") << LookChange::Line << 0
                           << changed(first, [](RouteLeg &leg) { leg.line = RouteLeg::Line::Solid; });
    QTest::newRow("outline added")
            << LookChange::OutlineWidth << 1
            << changed(second, [](RouteLeg &leg) { leg.outline = RouteLeg::Outline{5, QColor(Qt::white)}; });
    QTest::newRow("outline removed") << LookChange::OutlineWidth << 0
                                     << changed(first, [](RouteLeg &leg) { leg.outline.reset(); });
    QTest::newRow("outline colour")
            << LookChange::OutlineColor << 0
            << changed(first, [](RouteLeg &leg) { leg.outline->color = QColor(0x33, 0x66, 0xcc); });
    QTest::newRow("boat") << LookChange::Vehicle << 1
                          << changed(second, [](RouteLeg &leg) { leg.vehicle = RouteLeg::Vehicle::Boat; });
    // The size stays as it was shown.
    QTest::newRow("walk instead of a picture") << LookChange::Vehicle << 0 << changed(first, [](RouteLeg &leg) {
        leg.vehicle = RouteLeg::Vehicle::Walk;
        leg.vehiclePicture.clear();
    });
    QTest::newRow("picture") << LookChange::Picture << 1 << changed(second, [](RouteLeg &leg) {
        leg.vehicle = RouteLeg::Vehicle::Picture;
        leg.vehiclePicture = QStringLiteral("car.png");
        // 48 is the size the field showed, switched off, for leg 1 before any picture was chosen,
        // and the new picture takes it.
        leg.vehicleSize = 48;
    });
    // Choosing another picture on a leg that already has one keeps its size of 40.
    QTest::newRow("another picture keeps its size")
            << LookChange::Picture << 0
            << changed(first, [](RouteLeg &leg) { leg.vehiclePicture = QStringLiteral("car.png"); });
    QTest::newRow("picture size") << LookChange::VehicleSize << 0
                                  << changed(first, [](RouteLeg &leg) { leg.vehicleSize = 96; });
    // Leg 2's train shows 56 px until it is given a size; 112 is then stored.
    const RouteLeg third{0, RouteLeg::Vehicle::Train};
    QTest::newRow("train's size") << LookChange::VehicleSize << 2
                                  << changed(third, [](RouteLeg &leg) { leg.vehicleSize = 112; });
    QTest::newRow("train to boat") << LookChange::Vehicle << 2
                                   << changed(third, [](RouteLeg &leg) { leg.vehicle = RouteLeg::Vehicle::Boat; });
    QTest::newRow("arc") << LookChange::Arc << 1 << changed(second, [](RouteLeg &leg) { leg.arc = -0.35; });
}

// Each control of the chosen leg's look changes that leg alone, as one step of the
// history, undone and redone whole; the canvas and the controls follow.
void TestJourney::lookChangesAreUndone()
{
    QFETCH(LookChange, change);
    QFETCH(int, row);
    QFETCH(RouteLeg, after);
    WindowDriver driver;
    // Both pictures sit beside the route: bus.png, which lookedJourney names for leg 0, and
    // car.png, which is chosen during the test.
    writeBus(driver);
    const QString car = writeBus(driver, QStringLiteral("car.png"));
    openJourney(driver, lookedJourney);
    // The window keeps pictures as absolute paths, so the expected relative name is joined to the
    // root. An empty name stays empty.
    if (!after.vehiclePicture.isEmpty())
        after.vehiclePicture = driver.root() + QLatin1Char('/') + after.vehiclePicture;
    const QList<RouteLeg> opened = driver.window().document().legs();
    QList<RouteLeg> changed = opened;
    changed[row] = after;
    const QImage openedImage = driver.window().canvas().image();
    chooseLeg(driver, row);
    // The look's controls are found through the window that holds the "LegLook" group box, which
    // is the legs window opened by chooseLeg.
    const QWidget &legs = *driver.window().findChild<QGroupBox *>(QStringLiteral("LegLook"))->window();
    switch (change) {
    case LookChange::Line:
        pick(WindowDriver::control<QComboBox>(legs, Control::LegLineChoice), int(after.line));
        break;
    case LookChange::OutlineWidth:
        WindowDriver::control<QSpinBox>(legs, Control::LegOutlineWidthField)->setValue(after.outline ? after.outline->width : 0);
        break;
    case LookChange::OutlineColor:
        // The colour dialog answers with the next queued colour. The test also checks its title
        // and that it opened on the leg's current outline colour.
        driver.services.colorAnswers << after.outline->color;
        WindowDriver::control<QPushButton>(legs, Control::LegOutlineColorButton)->click();
        QCOMPARE(driver.services.colorTitles, QStringList{QStringLiteral("Couleur du contour")});
        QCOMPARE(driver.services.colorInitials, QList<QColor>{opened.at(row).outline->color});
        break;
    case LookChange::Vehicle:
        pick(WindowDriver::control<QComboBox>(legs, Control::LegVehicleChoice), int(after.vehicle));
        break;
    case LookChange::Picture:
        // Choosing the picture entry must open exactly one file dialog, answered with car.png. Its
        // title and the last filter shown are checked.
        driver.services.openAnswers << car;
        driver.services.openRequests.clear();
        pick(WindowDriver::control<QComboBox>(legs, Control::LegVehicleChoice), int(RouteLeg::Vehicle::Picture));
        QCOMPARE(driver.services.openRequests.size(), 1);
        QCOMPARE(driver.services.openRequests.first().title, QStringLiteral("Image du véhicule"));
        QCOMPARE(driver.services.filtersShown.last(), PictureLoader::everyPictureEntry);
        break;
    case LookChange::VehicleSize:
        WindowDriver::control<QSpinBox>(legs, Control::LegVehicleSizeField)->setValue(after.vehicleSize);
        break;
    case LookChange::Arc:
        WindowDriver::control<QDoubleSpinBox>(legs, Control::LegArcField)->setValue(after.arc);
        break;
    }
    QCOMPARE(driver.window().document().legs(), changed);
    QVERIFY(driver.window().document().hasUnsavedChanges());
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    const QImage changedImage = driver.window().canvas().image();
    // The shown fields, plus the vehicle choice's tooltip, which holds the picture's path.
    const auto shown = [&legs] {
        return lookFields(legs) << WindowDriver::control<QComboBox>(legs, Control::LegVehicleChoice)->toolTip();
    };
    const QStringList changedFields = shown();

    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().document().legs(), opened);
    QCOMPARE(driver.window().canvas().image(), openedImage);
    // After undo the controls must show the opened look again, so they differ from the changed
    // ones.
    QVERIFY(shown() != changedFields);
    QTest::keyClick(&driver.window(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(driver.window().document().legs(), changed);
    QCOMPARE(driver.window().canvas().image(), changedImage);
    QCOMPARE(shown(), changedFields);
}

// The look's controls show the chosen leg's, and stay still while a run goes on.
void TestJourney::theLookFollowsTheChosenLeg()
{
    WindowDriver driver;
    writeBus(driver);
    openJourney(driver, lookedJourney);
    chooseLeg(driver, 0);
    const QWidget &legs = *driver.window().findChild<QGroupBox *>(QStringLiteral("LegLook"))->window();
    // Points of several widths and colours said so.
    QCOMPARE(lookFields(legs),
             (QStringList{"Tirets", "variable", "variable", "3 px", "#000000", "Image…", "40 px", "0,25"}));
    QCOMPARE(WindowDriver::control<QComboBox>(legs, Control::LegVehicleChoice)->toolTip(),
             QStringLiteral("Image du véhicule : ") + driver.root() + QStringLiteral("/bus.png"));
    WindowDriver::control<QTableWidget>(legs, Control::LegsTable)->selectRow(1);
    // Leg 1 has no outline and no vehicle, so the outline colour and the vehicle size are shown
    // but switched off.
    QCOMPARE(lookFields(legs),
             (QStringList{"Continu", "6 px", "#00FF00", "Aucun", "#FFFFFF (off)", "Aucun", "48 px (off)", "0,00"}));
    // Ours at their own size until given one.
    WindowDriver::control<QTableWidget>(legs, Control::LegsTable)->selectRow(2);
    QCOMPARE(lookFields(legs), (QStringList{"Continu", "3 px", "#000000", "Aucun", "#FFFFFF (off)", "Train", "56 px", "0,00"}));
    const QStringList vehicles = [&legs] {
        QStringList texts;
        const auto *box = WindowDriver::control<QComboBox>(legs, Control::LegVehicleChoice);
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }();
    // Tests pick entries by int(RouteLeg::Vehicle), so this order must match the enum's.
    QCOMPARE(vehicles, (QStringList{"Aucun", "Voiture", "Avion", "Train", "Bateau", "Vélo", "À pied", "Image…"}));

    bool stillDuringTheRun = true;
    // Runs at every pump during the run, and the look group must be switched off each time.
    driver.services.onPump = [&] {
        stillDuringTheRun = stillDuringTheRun && !driver.control(Control::LegLookGroup)->isEnabled();
    };
    driver.go();
    // At least one pump must happen, or the check above never ran.
    QVERIFY(driver.services.pumps > 0);
    QVERIFY(stillDuringTheRun);
    QVERIFY(driver.control(Control::LegLookGroup)->isEnabled());
}

void TestJourney::penChangesAreUndone_data()
{
    QTest::addColumn<int>("row");
    // What is given, the other none (0, no colour).
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("color");
    // Leg 0 of lookedJourney has widths 4 and 8 and the colours blue and red, while leg 1 has a
    // single green colour.
    QTest::newRow("width of a leg of two widths") << 0 << 7 << QColor();
    QTest::newRow("colour of a leg of two colours") << 0 << 0 << QColor(0x33, 0x66, 0xcc);
    QTest::newRow("colour of a leg of one") << 1 << 0 << QColor(0xff, 0xaa, 0x00);
}

// The width or colour given in « Étapes » goes to every point of the chosen leg and of
// no other, as one step of the history, undone and redone whole; the canvas and the
// fields follow. The colour's dialog opens on the leg's first point's.
void TestJourney::penChangesAreUndone()
{
    QFETCH(int, row);
    QFETCH(int, width);
    QFETCH(QColor, color);
    WindowDriver driver;
    writeBus(driver);
    openJourney(driver, lookedJourney);
    const QList<RoutePoint> opened = driver.window().points();
    QList<RoutePoint> changed = opened;
    // The expected points: only those of the chosen leg take the given width or colour, and the
    // other value stays as it was.
    for (RoutePoint &point : changed) {
        if (point.leg == row) {
            point.width = width > 0 ? width : point.width;
            point.color = color.isValid() ? color : point.color;
        }
    }
    const QImage openedImage = driver.window().canvas().image();
    chooseLeg(driver, row);
    const QWidget &legs = *driver.window().findChild<QGroupBox *>(QStringLiteral("LegLook"))->window();
    if (width > 0) {
        WindowDriver::control<QSpinBox>(legs, Control::LegWidthField)->setValue(width);
    } else {
        driver.services.colorAnswers << color;
        WindowDriver::control<QPushButton>(legs, Control::LegColorButton)->click();
        QCOMPARE(driver.services.colorTitles, QStringList{QStringLiteral("Couleur du trait de l'étape")});
        // The colour dialog opens on the colour of the chosen leg's first point, the first point
        // listed with that leg.
        const auto first = std::find_if(opened.cbegin(), opened.cend(), [row](const RoutePoint &point) { return point.leg == row; });
        QCOMPARE(driver.services.colorInitials, QList<QColor>{first->color});
    }
    QCOMPARE(driver.window().points(), changed);
    QVERIFY(driver.window().document().hasUnsavedChanges());
    const QImage changedImage = driver.window().canvas().image();
    // The change must show on the canvas, not only in the points.
    QVERIFY(changedImage != openedImage);
    QCOMPARE(changedImage, WindowDriver::replayed(driver.window()));
    const QStringList changedFields = lookFields(legs);

    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), opened);
    QCOMPARE(driver.window().canvas().image(), openedImage);
    QVERIFY(lookFields(legs) != changedFields);
    QTest::keyClick(&driver.window(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), changed);
    QCOMPARE(driver.window().canvas().image(), changedImage);
    QCOMPARE(lookFields(legs), changedFields);
}

// A colour's dialog cancelled on a leg of several colours leaves them as they were.
void TestJourney::aCancelledColourChangesNothing()
{
    WindowDriver driver;
    writeBus(driver);
    openJourney(driver, lookedJourney);
    const QList<RoutePoint> opened = driver.window().points();
    chooseLeg(driver, 0);
    const QWidget &legs = *driver.window().findChild<QGroupBox *>(QStringLiteral("LegLook"))->window();
    // No colour answer is queued for this dialog, and the leg's points must stay as they were
    // opened.
    WindowDriver::control<QPushButton>(legs, Control::LegColorButton)->click();
    QCOMPARE(driver.services.colorTitles.size(), 1);
    QCOMPARE(driver.window().points(), opened);
    QVERIFY(!driver.window().document().hasUnsavedChanges());
    // The button still reads "variable", as a leg of several colours shows.
    QCOMPARE(WindowDriver::control<QPushButton>(legs, Control::LegColorButton)->text(), QStringLiteral("variable"));
}

// A vehicle's picture that does not read is refused, said so in French, and the leg
// keeps its vehicle; a cancelled choice changes nothing either.
void TestJourney::anUnreadablePictureChangesNothing()
{
    WindowDriver driver;
    openJourney(driver);
    const QString broken = driver.root() + QStringLiteral("/cassé.png");
    // A file named as a PNG that the window cannot read as a picture.
    WindowDriver::writeFile(broken);
    chooseLeg(driver, 0);
    const QList<RouteLeg> opened = driver.window().document().legs();
    auto *vehicle = WindowDriver::control<QComboBox>(*driver.window().findChild<QGroupBox *>(QStringLiteral("LegLook")),
                                                     Control::LegVehicleChoice);
    // The first pick gets the broken file, and the second gets an empty path, a cancelled choice.
    driver.services.openAnswers << broken << QString();
    for (int attempt = 0; attempt < 2; ++attempt) {
        pick(vehicle, int(RouteLeg::Vehicle::Picture));
        QCOMPARE(driver.window().document().legs(), opened);
        QVERIFY(!driver.window().document().hasUnsavedChanges());
        // Each time, the combo goes back to the leg's car entry.
        QCOMPARE(vehicle->currentText(), QStringLiteral("Voiture"));
    }
    // Only the unreadable file raises a message; the cancelled choice raises none.
    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.services.messages.first().text,
             QStringLiteral("L'image « cassé.png » n'est pas chargée : ce n'est pas une image que Corvelin sait lire ; "
                            "l'étape garde son véhicule."));
    QVERIFY(!driver.services.busyPointer);
}

void TestJourney::piecesFromThePointMenu_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("offered");
    // index is the point's place in the journey: (200, 150) is 1, (300, 40) is 2 with its break,
    // and (50, 250) is 4, the first point of leg 1.
    QTest::newRow("a new piece within a leg")
            << QPoint(200, 150) << QStringLiteral("Commencer un nouveau morceau ici") << 1 << true;
    QTest::newRow("a piece joined back") << QPoint(300, 40) << QStringLiteral("Rejoindre le morceau précédent") << 2 << true;
    // Point 2 already starts a piece, so only joining back is offered there.
    QTest::newRow("no second start for a piece")
            << QPoint(300, 40) << QStringLiteral("Commencer un nouveau morceau ici") << 2 << false;
    QTest::newRow("no new piece at a leg's first point")
            << QPoint(50, 250) << QStringLiteral("Commencer un nouveau morceau ici") << 4 << false;
    QTest::newRow("no joining a leg to the one before")
            << QPoint(50, 250) << QStringLiteral("Rejoindre le morceau précédent") << 4 << false;
}

// A point's menu starts a piece there or joins it back, one change undone whole; a
// leg's first point offers neither.
void TestJourney::piecesFromThePointMenu()
{
    QFETCH(QPoint, at);
    QFETCH(QString, entry);
    QFETCH(int, index);
    QFETCH(bool, offered);
    WindowDriver driver;
    openJourney(driver);
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    const QList<RoutePoint> opened = driver.window().points();
    const QImage openedImage = driver.window().canvas().image();
    driver.click(Control::EditButton);
    // chooseInPointMenu reports whether the entry was there to choose. When it was not, nothing
    // may change.
    QCOMPARE(driver.chooseInPointMenu(at, entry), offered);
    if (!offered) {
        QCOMPARE(driver.window().points(), opened);
        return;
    }
    QList<RoutePoint> after = opened;
    // Either entry flips the point's piece start: on for a new piece, off for joining back.
    after[index].pieceStart = !after[index].pieceStart;
    QCOMPARE(driver.window().points(), after);
    const QImage image = driver.window().canvas().image();
    QCOMPARE(image, WindowDriver::replayed(driver.window()));
    // The line to the point is drawn once joined, gone once a piece starts there.
    const QPoint across = middle(after.at(index - 1), after.at(index));
    const QImage picture = driver.window().canvas().picture().convertToFormat(image.format());
    // The segment into the point shows on the canvas exactly when the point does not start a
    // piece.
    QCOMPARE(image.pixel(across) != picture.pixel(across), !after.at(index).pieceStart);

    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), opened);
    QCOMPARE(driver.window().canvas().image(), openedImage);
    QTest::keyClick(&driver.window(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), after);
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
