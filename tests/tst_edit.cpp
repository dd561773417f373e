#include "ScriptedServices.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "widgets/CanvasView.h"
#include "route/Route.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(300, 40)};

RoutePoint point(const QPoint &pixel)
{
    return WindowDriver::point(pixel.x() * 15, pixel.y() * 15, 4, 16711680);
}

void send(QWidget *view, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

}

// Editing: a drag moves a point, a click on a segment inserts one, a handle's menu
// deletes one; each is one change that undo takes back whole.
class TestEdit : public QObject
{
    Q_OBJECT

private slots:
    void edit_data();
    void edit();
    void keysSwitchEditing();
    void crowdedPointsShowSomeHandles();
    void legsEndsShowWhateverTheZoom_data();
    void legsEndsShowWhateverTheZoom();
};

void TestEdit::edit_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<QPoint>>("path");
    QTest::addColumn<QList<RoutePoint>>("after");
    const RoutePoint p0 = point(threePoints[0]);
    const RoutePoint p1 = point(threePoints[1]);
    const RoutePoint p2 = point(threePoints[2]);
    QTest::newRow("drag the middle point")
            << "drag" << QList<QPoint>{{201, 151}, {215, 150}, {250, 100}} << QList<RoutePoint>{p0, point({250, 100}), p2};
    QTest::newRow("drag the last point off its end")
            << "drag" << QList<QPoint>{{300, 40}, {330, 40}, {380, 290}} << QList<RoutePoint>{p0, p1, point({380, 290})};
    QTest::newRow("a press on a handle without moving")
            << "drag" << QList<QPoint>{{200, 150}, {203, 150}} << QList<RoutePoint>{p0, p1, p2};
    QTest::newRow("insert on a segment")
            << "click" << QList<QPoint>{{110, 152}} << QList<RoutePoint>{p0, point({110, 152}), p1, p2};
    QTest::newRow("a click near a segment's end is no insert")
            << "click" << QList<QPoint>{{27, 150}} << QList<RoutePoint>{p0, p1, p2};
    QTest::newRow("a click away from the route")
            << "click" << QList<QPoint>{{100, 60}} << QList<RoutePoint>{p0, p1, p2};
    QTest::newRow("delete the middle point")
            << "right" << QList<QPoint>{{199, 149}} << QList<RoutePoint>{p0, p2};
    QTest::newRow("delete the first point")
            << "right" << QList<QPoint>{{20, 150}} << QList<RoutePoint>{p1, p2};
    QTest::newRow("a right click away from any handle")
            << "right" << QList<QPoint>{{110, 150}} << QList<RoutePoint>{p0, p1, p2};
}

void TestEdit::edit()
{
    QFETCH(QString, gesture);
    QFETCH(QList<QPoint>, path);
    QFETCH(QList<RoutePoint>, after);
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    driver.draw(threePoints);
    const QList<RoutePoint> before = driver.window().points();
    driver.click(Control::EditButton);

    QWidget *view = driver.control(Control::Canvas);
    if (gesture == QLatin1String("right")) {
        // The menu opens on a handle only.
        QCOMPARE(driver.chooseInPointMenu(path.first(), QStringLiteral("Supprimer le point")), after != before);
    } else {
        send(view, QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton);
        for (const QPoint &at : path.mid(1))
            send(view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton);
    }
    QCOMPARE(driver.window().points(), after);
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    if (after == before)
        return;

    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), before);
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(driver.window().points(), after);
}

void TestEdit::keysSwitchEditing()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    driver.draw(threePoints);
    // E and Escape switch editing on and off; then a click adds a point as ever.
    QTest::keyClick(&driver.window(), Qt::Key_E);
    QVERIFY(qobject_cast<QAbstractButton *>(driver.control(Control::EditButton))->isChecked());
    driver.draw({QPoint(110, 150)});
    QCOMPARE(driver.window().points().size(), 4);
    QTest::keyClick(&driver.window(), Qt::Key_Escape);
    QVERIFY(!qobject_cast<QAbstractButton *>(driver.control(Control::EditButton))->isChecked());
    driver.draw({QPoint(110, 60)});
    QCOMPARE(driver.window().points().size(), 5);
    QCOMPARE(driver.window().points().at(4), point({110, 60}));
}

void TestEdit::crowdedPointsShowSomeHandles()
{
    // Forty points 3 pixels apart, as a dense GPS track is at a low zoom.
    QList<QPoint> dense;
    for (int i = 0; i < 40; ++i)
        dense << QPoint(20 + 3 * i, 150);
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    driver.draw(dense);
    driver.click(Control::EditButton);
    auto *view = static_cast<CanvasView *>(driver.control(Control::Canvas));
    QList<RoutePoint> points = driver.window().points();

    // At 100 % one handle in eight shows (the first, then x = 44, 68...): between them
    // a click on the route inserts.
    send(view, QEvent::MouseButtonPress, {33, 150}, Qt::LeftButton, Qt::LeftButton);
    send(view, QEvent::MouseButtonRelease, {33, 150}, Qt::LeftButton, Qt::NoButton);
    points.insert(5, point({33, 150}));
    QCOMPARE(driver.window().points(), points);
    // A right click on a hidden point's place goes to the handle shown over it.
    QVERIFY(driver.chooseInPointMenu({23, 150}, QStringLiteral("Supprimer le point")));
    points.removeFirst();
    QCOMPARE(driver.window().points(), points);

    // Zoomed in, every point has its handle: the same gesture on the first point shown
    // now deletes that one.
    view->setZoom(8);
    const QPoint second = ((QPointF(26, 150) + QPointF(0.5, 0.5)) * 8).toPoint();
    QVERIFY(driver.chooseInPointMenu(second, QStringLiteral("Supprimer le point")));
    points.removeAt(1);
    QCOMPARE(driver.window().points(), points);
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
}

void TestEdit::legsEndsShowWhateverTheZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("25 %") << 0.25;
}

void TestEdit::legsEndsShowWhateverTheZoom()
{
    QFETCH(double, zoom);
    // Two legs of twenty points 3 pixels apart, the second going on 3 pixels after the
    // first: zoomed out, far too close for a handle each.
    QJsonArray legs;
    for (int leg = 0; leg < 2; ++leg) {
        QJsonArray points;
        for (int i = 0; i < 20; ++i)
            points.append(QJsonObject{{"x", 20 + 3 * (20 * leg + i)}, {"y", 150}, {"width", 4}, {"color", "#0000ff"}});
        legs.append(QJsonObject{{"points", points}});
    }
    const QJsonObject journey{{"format", "corvelin-trajet"}, {"version", 2}, {"legs", legs}};
    WindowDriver driver;
    driver.open();
    const QString path = driver.root() + QStringLiteral("/voyage.trajet");
    WindowDriver::writeFile(path, QJsonDocument(journey).toJson());
    driver.openRoute(path);
    driver.click(Control::EditButton);
    auto *view = static_cast<CanvasView *>(driver.control(Control::Canvas));
    view->setZoom(zoom);
    QCOMPARE(view->zoom(), zoom);
    const QList<RoutePoint> points = driver.window().points();
    QCOMPARE(points.size(), 40);

    // Each leg's first and last point has its handle: its menu deletes that very point.
    for (const int end : {0, 19, 20, 39}) {
        const QPoint at = view->toView(points[end].pixel() + QPointF(0.5, 0.5)).toPoint();
        QVERIFY2(driver.chooseInPointMenu(at, QStringLiteral("Supprimer le point")), qPrintable(QString::number(end)));
        QList<RoutePoint> left = points;
        left.removeAt(end);
        QCOMPARE(driver.window().points(), left);
        QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(driver.window().points(), points);
    }
}

QTEST_MAIN(TestEdit)
#include "tst_edit.moc"
