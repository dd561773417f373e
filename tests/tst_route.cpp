/*
 * Checks Route, which draws a list of RoutePoint onto a Canvas and can replay it. Each test gets a
 * fresh plain canvas and a route over the list m_points, which the route reads in place, so later
 * changes to that list show through it. The tests cover emptiness, the pen each segment is drawn
 * with, a replay hook called once per pass that can cut the replay short, and that moving points
 * leaves exactly the pixels of a whole replay.
 */
#include "platform/Canvas.h"
#include "platform/ColorValue.h"
#include "route/Route.h"

#include <QtTest>

namespace {

// Light grey, so untouched pixels can be told from drawn ones.
const QColor background(230, 230, 230);

QImage plain()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

// Positions are in twips, 15 to a pixel in these tests; the colour goes through ColorValue, where
// 0x0000ff comes out red and 0x00ff00 green.
RoutePoint point(const QPointF &twips, int width, qint64 colorValue)
{
    return RoutePoint::at(twips, width, ColorValue::toColor(colorValue));
}

}

class TestRoute : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptiness();
    void replayKeepsEachSegmentsWidth();
    void replayHookSeesEveryPassAndCanStop();
    void movedPointHasThePixelsOfAWholeReplay();

private:
    QList<RoutePoint> m_points;
    std::unique_ptr<Canvas> m_canvas;
    // The route refers to m_points and m_canvas and is declared after them, so it is destroyed
    // first.
    std::unique_ptr<Route> m_route;
};

void TestRoute::init()
{
    // Each test starts with no points, a fresh plain canvas and a new route over both.
    m_points.clear();
    m_canvas = std::make_unique<Canvas>(plain());
    m_route = std::make_unique<Route>(m_points, *m_canvas);
}

void TestRoute::emptiness()
{
    QVERIFY(m_route->isEmpty());
    m_route->addPoint(point(QPointF(0, 0), 4, 255));
    QVERIFY(!m_route->isEmpty());
    // Emptying the list from outside empties the route, since it reads that same list.
    m_points.clear();
    QVERIFY(m_route->isEmpty());
}

void TestRoute::replayKeepsEachSegmentsWidth()
{
    // Segment 1 thin and red, segment 2 thick and green.
    m_route->addPoint(point(QPointF(10 * 15, 30 * 15), 1, 0x0000ff));
    m_route->addPoint(point(QPointF(90 * 15, 30 * 15), 2, 0x0000ff));
    m_route->addPoint(point(QPointF(190 * 15, 30 * 15), 10, 0x00ff00));
    // Copied before clearing, since the canvas is drawn over again by the replay.
    const QImage drawn = m_canvas->image();

    m_canvas->clear();
    QVERIFY(m_route->replay());
    const QImage &image = m_canvas->image();
    QCOMPARE(image, drawn);
    // At x 50 the thin first segment is red on y 30 but leaves y 34 bare; at x 140 the wide second
    // one reaches y 34.
    QCOMPARE(image.pixelColor(50, 30), QColor(Qt::red));
    QCOMPARE(image.pixelColor(50, 34), background);
    QCOMPARE(image.pixelColor(140, 34), QColor(Qt::green));
}

void TestRoute::replayHookSeesEveryPassAndCanStop()
{
    // Four points 40 pixels apart on y 40 make three segments, hence three passes numbered from 1.
    for (int i = 0; i < 4; ++i)
        m_route->addPoint(point(QPointF(i * 600, 600), 3, 0));
    QList<int> passes;
    QVERIFY(m_route->replay([&](int pass) { passes << pass; return true; }));
    QCOMPARE(passes, QList<int>({1, 2, 3}));

    passes.clear();
    m_canvas->clear();
    // The hook answers false at pass 2, so replay returns false and calls it no more.
    QVERIFY(!m_route->replay([&](int pass) { passes << pass; return pass < 2; }));
    QCOMPARE(passes, QList<int>({1, 2}));
    // The third segment (x 80 to 120 px) was never drawn.
    QCOMPARE(m_canvas->image().pixelColor(100, 40), background);
    // The second segment is on the canvas although its pass answered false.
    QCOMPARE(m_canvas->image().pixelColor(60, 40), QColor(Qt::black));
}

void TestRoute::movedPointHasThePixelsOfAWholeReplay()
{
    // Routes of random widths and colours on a gradient; any point, the ends included,
    // moved anywhere (off the picture too), once or several times: the canvas redrawn
    // around the point is byte for byte the route replayed whole.
    QRandomGenerator random(7);
    QImage gradient(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < gradient.height(); ++y) {
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 2, y * 2, 90));
    }
    const auto anywhere = [&random] {
        // Twips for a pixel from -20 to 139 across and -20 to 109 down: up to 20 pixels past each
        // side of the 120 by 90 gradient.
        return QPointF(15 * (random.bounded(160) - 20), 15 * (random.bounded(130) - 20));
    };
    for (int round = 0; round < 150; ++round) {
        QList<RoutePoint> points;
        Canvas canvas(gradient);
        Route route(points, canvas);
        // Two to seven points per route, each with a width from 1 to 9 and any colour.
        const int count = 2 + random.bounded(6);
        for (int i = 0; i < count; ++i)
            points.append(point(anywhere(), 1 + random.bounded(9), random.bounded(0x1000000)));
        route.replay();
        for (int moves = 1 + random.bounded(3); moves > 0; --moves) {
            const int index = random.bounded(count);
            RoutePoint moved = points.at(index);
            // The twips are multiples of 15, so each moved position is a whole pixel.
            moved.position = QPointF(anywhere().toPoint()) / 15.0;
            route.setPoint(index, moved);
        }
        Canvas fresh(gradient);
        // The final points replayed whole on a fresh canvas are the reference.
        QList<RoutePoint> same = points;
        Route(same, fresh).replay();
        QVERIFY2(canvas.image() == fresh.image(), qPrintable(QStringLiteral("round %1").arg(round)));
        // After the moves the canvas still keeps one line for each segment.
        QCOMPARE(canvas.lines().size(), size_t(count - 1));
    }
}

QTEST_MAIN(TestRoute)
#include "tst_route.moc"
