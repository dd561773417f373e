#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "route/RouteFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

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

// The window, with the journey opened.
void openJourney(WindowDriver &driver)
{
    driver.open();
    const QString path = driver.root() + QStringLiteral("/voyage.trajet");
    WindowDriver::writeFile(path, journey);
    driver.openRoute(path);
}

QPoint middle(const RoutePoint &from, const RoutePoint &to)
{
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
};

void TestJourney::gapsStayUndrawn()
{
    WindowDriver driver;
    openJourney(driver);
    const QList<RoutePoint> points = driver.window().points();
    QCOMPARE(points.size(), 6);
    const QImage image = driver.window().canvas().image();
    const QImage picture = driver.window().canvas().picture().convertToFormat(image.format());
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
    QCOMPARE(image, WindowDriver::replayed(driver.window()));
}

void TestJourney::editsKeepTheJourney()
{
    WindowDriver driver;
    openJourney(driver);
    const QList<RoutePoint> opened = driver.window().points();
    const QList<RouteLeg> legs = driver.window().document().legs();
    QCOMPARE(legs, (QList<RouteLeg>{{1.5, RouteLeg::Vehicle::Car}, {0, RouteLeg::Vehicle::None}}));

    // A click goes to the last leg, joined to its end.
    driver.draw({QPoint(380, 40)});
    QCOMPARE(driver.window().points().size(), 7);
    QCOMPARE(driver.window().points().last().leg, 1);
    QVERIFY(driver.window().points().last().joins(opened.last()));
    driver.click(Control::EraseLastButton);
    QCOMPARE(driver.window().points(), opened);

    // "tout" leaves one leg for a route drawn anew; undone, the journey is back whole.
    driver.click(Control::EraseAllButton);
    QVERIFY(driver.window().points().isEmpty());
    QCOMPARE(driver.window().document().legs().size(), 1);
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), opened);
    QCOMPARE(driver.window().document().legs(), legs);
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));

    // The recovery file keeps the journey as it stands.
    const QString recovery = driver.dataHome() + QLatin1Char('/') + QCoreApplication::applicationName()
            + QStringLiteral("/recovery/%1.json").arg(QCoreApplication::applicationPid());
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
    const auto original = RouteFile::fromJson(journey, driver.root(), &problem);
    QVERIFY2(original, qPrintable(problem));
    QByteArray expected = original->toJson(driver.root());
    // With the animation the window gives every route.
    const auto back = RouteFile::read(saved, &problem);
    QVERIFY2(back, qPrintable(problem));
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
    QWidget *view = driver.control(Control::Canvas);
    send(view, QEvent::MouseButtonPress, QPoint(300, 40), Qt::RightButton, Qt::RightButton);
    send(view, QEvent::MouseButtonRelease, QPoint(300, 40), Qt::RightButton, Qt::NoButton);

    QList<RoutePoint> after = opened;
    after.removeAt(2);
    after[2].pieceStart = true;
    QCOMPARE(driver.window().points(), after);
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    const QImage image = driver.window().canvas().image();
    const QPoint gap = middle(after.at(1), after.at(2));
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
    driver.services.onTick = [&steps](int) { ++steps; };
    driver.click(Control::TestButton);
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
    options.camera.size = driver.window().canvas().picture().size();
    driver.window().setAnimationOptions(options);
    driver.go();
    const QStringList frames = driver.sequenceFiles();
    QVERIFY(frames.size() > 2);
    const QImage first(driver.sequences() + QLatin1Char('/') + frames.constFirst());
    const QImage last(driver.sequences() + QLatin1Char('/') + frames.constLast());
    const auto drawn = [&](int from, int to) {
        const QPoint at = middle(points.at(from), points.at(to));
        return last.pixel(at) != first.pixel(at);
    };
    QVERIFY(drawn(0, 1));
    QVERIFY(drawn(4, 5));
    QVERIFY(!drawn(1, 2));
    QVERIFY(!drawn(3, 4));
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
