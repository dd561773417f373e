/*
 * Tests erasing the last point and erasing all points of a route drawn in the main window through
 * a WindowDriver. init opens a fresh window before every test. Each test clicks route points, each
 * with its own width and colour, then presses an erase button and checks the point count, the
 * canvas pixels against the bare background picture, the Canvas::changed signal, the pumps and the
 * messages. watchInputsAtPumps is called just before the click a test observes, so that only that
 * click's pumps are recorded.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// One clicked point: its position, the text typed into the width field and the pen colour chosen
// just before the click.
struct Point
{
    QPoint at;
    QString width;
    QColor color;
};

// Segment 1 thin red, 2 thick green, 3 medium black, 4 blue.
const QList<Point> route = {
    {{20, 280}, QStringLiteral("4"), Qt::blue},
    {{100, 280}, QStringLiteral("2"), Qt::red},
    {{180, 280}, QStringLiteral("10"), Qt::green},
    {{260, 280}, QStringLiteral("6"), Qt::black},
    {{340, 200}, QStringLiteral("4"), Qt::blue},
};

// Midpoint of segment n, which runs from route[n-1] to route[n], so n must be 1 to 4; for example,
// middle(1) is ((20,280)+(100,280))/2 = (60,280).
QPoint middle(int segment)
{
    return (route[segment - 1].at + route[segment].at) / 2;
}

}

class TestErase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void lastRedrawsEachSegmentInItsOwnStyle();
    void lastRedrawsWhatTheCanvasDoesNotShow();
    void lastBelowThreePointsLeavesCanvasCleared_data();
    void lastBelowThreePointsLeavesCanvasCleared();
    void lastOnEmptyRouteDoesNothing();
    void allClearsCanvasAndRoute_data();
    void allClearsCanvasAndRoute();

private:
    void clickPoint(int index);
    void clickPoints(int count);
    // From now on each pump records whether the inputs were off.
    const QList<bool> &watchInputsAtPumps();
    QColor at(const QPoint &pixel) const
    {
        return m_driver->window().canvas().image().pixelColor(pixel);
    }
    QColor background(const QPoint &pixel) const
    {
        return m_driver->window().canvas().picture().pixelColor(pixel);
    }

    std::unique_ptr<WindowDriver> m_driver;
    QList<bool> m_inputsOff;
};

void TestErase::init()
{
    m_driver = std::make_unique<WindowDriver>();
    m_driver->open();
}

// Width and colour are set before the click, so the segment ending at route[index] takes that
// point's style: route[1], red at width 2, makes segment 1 thin red.
void TestErase::clickPoint(int index)
{
    m_driver->setText(Control::WidthField, route[index].width);
    m_driver->chooseColor(route[index].color);
    m_driver->draw({route[index].at});
}

void TestErase::clickPoints(int count)
{
    for (int i = 0; i < count; ++i)
        clickPoint(i);
}

// Clearing first drops earlier records. The hook appends true at a pump only when the erase button
// and the canvas are both disabled. The returned reference is to the member, so it stays valid for
// the rest of the test.
const QList<bool> &TestErase::watchInputsAtPumps()
{
    m_inputsOff.clear();
    m_driver->services.onPump = [this] {
        m_inputsOff << (!m_driver->control(Control::EraseLastButton)->isEnabled()
                        && !m_driver->control(Control::Canvas)->isEnabled());
    };
    return m_inputsOff;
}

void TestErase::lastRedrawsEachSegmentInItsOwnStyle()
{
    clickPoints(4);
    // Captured before the fifth click, so erasing it must give back this exact image.
    const QImage fourPoints = m_driver->window().canvas().image();
    clickPoint(4);
    QCOMPARE(at(middle(4)), QColor(Qt::blue));

    const QList<bool> &inputsOff = watchInputsAtPumps();
    m_driver->click(Control::EraseLastButton);

    QCOMPARE(m_driver->window().points().size(), 4);
    QCOMPARE(m_driver->window().canvas().image(), fourPoints);
    QCOMPARE(at(middle(1)), QColor(Qt::red));
    // Three pixels below segment 1's middle is past a width-2 line and shows the background, but
    // it is still inside segment 2's width-10 line.
    QCOMPARE(at(middle(1) + QPoint(0, 3)), background(middle(1) + QPoint(0, 3)));
    QCOMPARE(at(middle(2) + QPoint(0, 3)), QColor(Qt::green));
    QCOMPARE(at(middle(3)), QColor(Qt::black));
    QCOMPARE(at(middle(4)), background(middle(4)));
    // Only the last segment was taken back: nothing was drawn again.
    QVERIFY(inputsOff.isEmpty());
    QVERIFY(m_driver->control(Control::EraseLastButton)->isEnabled());
}

void TestErase::lastRedrawsWhatTheCanvasDoesNotShow()
{
    // Down to 2 points the canvas is cleared, and the next clicks draw only their own
    // segments: the canvas no longer shows the whole route.
    clickPoints(3);
    // Erasing down to 2 points clears the canvas, so the later clicks draw only segments 2 and 3.
    m_driver->click(Control::EraseLastButton);
    clickPoint(2);
    clickPoint(3);

    const QList<bool> &inputsOff = watchInputsAtPumps();
    m_driver->click(Control::EraseLastButton);

    QCOMPARE(m_driver->window().points().size(), 3);
    QCOMPARE(at(middle(1)), QColor(Qt::red));
    QCOMPARE(at(middle(2) + QPoint(0, 3)), QColor(Qt::green));
    QCOMPARE(at(middle(3)), background(middle(3)));
    // The redraw pumped after each segment with the inputs off, and gave them back.
    QCOMPARE(inputsOff, QList<bool>({true, true}));
    QVERIFY(m_driver->control(Control::EraseLastButton)->isEnabled());
}

void TestErase::lastBelowThreePointsLeavesCanvasCleared_data()
{
    QTest::addColumn<int>("count");
    // Three points leave 2 after erasing, one point leaves none; both must leave the bare picture.
    QTest::newRow("3 points") << 3;
    QTest::newRow("1 point") << 1;
}

void TestErase::lastBelowThreePointsLeavesCanvasCleared()
{
    QFETCH(int, count);
    clickPoints(count);
    m_driver->click(Control::EraseLastButton);
    QCOMPARE(m_driver->window().points().size(), count - 1);
    QCOMPARE(m_driver->window().canvas().image(), m_driver->window().canvas().picture());
    // Only the 3-point row goes on to click again.
    if (count < 3)
        return;
    // The 2 points left make a segment, but only the next click's segment shows.
    clickPoint(2);
    QCOMPARE(at(middle(1)), background(middle(1)));
    QCOMPARE(at(middle(2)), QColor(Qt::green));
}

void TestErase::lastOnEmptyRouteDoesNothing()
{
    // On an empty route the erase must emit no change, remove nothing and pump nothing.
    QSignalSpy drawing(&m_driver->window().canvas(), &Canvas::changed);
    m_driver->click(Control::EraseLastButton);
    QCOMPARE(drawing.count(), 0);
    QCOMPARE(m_driver->window().points().size(), 0);
    QCOMPARE(m_driver->services.pumps, 0);
}

void TestErase::allClearsCanvasAndRoute_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("empty route") << 0;
    QTest::newRow("3 points") << 3;
}

void TestErase::allClearsCanvasAndRoute()
{
    QFETCH(int, count);
    clickPoints(count);
    // Made after the clicks, so only the erase-all's change is counted; there must be exactly one,
    // even on an empty route.
    QSignalSpy drawing(&m_driver->window().canvas(), &Canvas::changed);
    m_driver->click(Control::EraseAllButton);
    QCOMPARE(drawing.count(), 1);
    QCOMPARE(m_driver->window().canvas().image(), m_driver->window().canvas().picture());
    QCOMPARE(m_driver->window().points().size(), 0);
    QVERIFY(m_driver->services.messages.isEmpty());
}

QTEST_MAIN(TestErase)
#include "tst_erase.moc"
