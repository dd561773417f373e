#include "platform/Canvas.h"
#include "route/Route.h"
#include "sequence/FramePlan.h"
#include "sequence/FrameRenderer.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(AnimationOptions)

namespace {

const QColor paper(255, 255, 255);
const QColor red(255, 0, 0);

// A route on a white picture, its points clicked at whole pixels.
struct Fixture
{
    explicit Fixture(const QList<QPoint> &points, int width = 4, QSize size = QSize(160, 120))
        : canvas(blank(size))
        , route(list, canvas)
    {
        for (const QPoint &point : points)
            route.addPoint(RoutePoint::at(QPointF(point * 15), width, red));
        canvas.clear();
    }

    static QImage blank(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(paper);
        return image;
    }

    FramePlan plan(const AnimationOptions &options, qint64 frames) const
    {
        return FramePlan(route.origin(), route.segments(), options, frames);
    }

    QList<RoutePoint> list;
    Canvas canvas;
    Route route;
};

AnimationOptions smooth(AnimationOptions::Pace pace = AnimationOptions::Pace::Segment)
{
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.pace = pace;
    return options;
}

// The right-most column holding a pixel of the pen's colour, -1 when there is none.
int rightMostRed(const QImage &image)
{
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == red)
                return x;
        }
    }
    return -1;
}

// A marker whose nose (the left tenth, as the car faces left, centred on the middle
// row) is green and whose underside (the bottom tenth) is blue, so that its way and
// its up can be read back.
QImage arrowMarker()
{
    QImage marker(47, 40, QImage::Format_ARGB32_Premultiplied);
    marker.fill(Qt::red);
    for (int y = 0; y < marker.height(); ++y) {
        for (int x = 0; x < marker.width(); ++x) {
            if (y >= 36)
                marker.setPixelColor(x, y, Qt::blue);
            else if (x < 5 && y >= 4)
                marker.setPixelColor(x, y, Qt::green);
        }
    }
    return marker;
}

// Centre of the pixels that are not the paper.
QPointF centreOfMarks(const QImage &image)
{
    QPointF sum;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != paper) {
                sum += QPointF(x + 0.5, y + 0.5);
                ++count;
            }
        }
    }
    return sum / std::max(1, count);
}

// Centre of the pixels where one channel clearly dominates.
QPointF centreOf(const QImage &image, int channel)
{
    QPointF sum;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int values[] = {c.red(), c.green(), c.blue()};
            const int others = values[0] + values[1] + values[2] - values[channel];
            if (values[channel] > 200 && others < 60) {
                sum += QPointF(x + 0.5, y + 0.5);
                ++count;
            }
        }
    }
    return count ? sum / count : QPointF(-1, -1);
}

}

class TestFramePlan : public QObject
{
    Q_OBJECT

private slots:
    void frameCounts_data();
    void frameCounts();
    void chosenFrames_data();
    void chosenFrames();
    void lastFrameOfSegmentIsItsBatch_data();
    void lastFrameOfSegmentIsItsBatch();
    void steadySpeedAdvancesEvenly();
    void timedPaceFollowsTheTrack();
    void markerFacesTheWayAndStaysUpright_data();
    void markerFacesTheWayAndStaysUpright();
    void markerStaysOffTheRoute();
};

void TestFramePlan::frameCounts_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("isSmooth");
    QTest::addColumn<int>("holdStart");
    QTest::addColumn<int>("holdEnd");
    QTest::addColumn<qint64>("count");
    QTest::newRow("points, 3 x 2") << 3 << 2 << false << 0 << 0 << qint64(6);
    QTest::newRow("points with holds") << 3 << 2 << false << 5 << 7 << qint64(18);
    QTest::newRow("points, one point") << 1 << 4 << false << 0 << 0 << qint64(4);
    QTest::newRow("points, frames 0, holds") << 3 << 0 << false << 5 << 7 << qint64(0);
    QTest::newRow("points, negative frames") << 3 << -2 << false << 0 << 0 << qint64(0);
    QTest::newRow("smooth, 3 x 2") << 3 << 2 << true << 0 << 0 << qint64(4);
    QTest::newRow("smooth with holds") << 4 << 10 << true << 1 << 2 << qint64(33);
    QTest::newRow("smooth, one point, holds") << 1 << 25 << true << 5 << 5 << qint64(0);
    QTest::newRow("smooth, largest") << 2 << 32767 << true << 9999 << 9999 << qint64(52765);
}

void TestFramePlan::frameCounts()
{
    QFETCH(int, points);
    QFETCH(int, frames);
    QFETCH(bool, isSmooth);
    QFETCH(int, holdStart);
    QFETCH(int, holdEnd);
    QFETCH(qint64, count);
    QList<QPoint> route;
    for (int i = 0; i < points; ++i)
        route << QPoint(10 + 10 * i, 50);
    for (auto pace : {AnimationOptions::Pace::Segment, AnimationOptions::Pace::Speed}) {
        AnimationOptions options = isSmooth ? smooth(pace) : AnimationOptions();
        options.holdStart = holdStart;
        options.holdEnd = holdEnd;
        QCOMPARE(Fixture(route).plan(options, frames).count(), count);
    }
}

void TestFramePlan::chosenFrames_data()
{
    // Segment 1 runs right 40 pixels, segment 2 down 120: a route of 160 pixels.
    QTest::addColumn<AnimationOptions>("options");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("whole");
    QTest::addColumn<double>("partial");
    QTest::addColumn<QPointF>("head");
    QTest::addColumn<double>("heading");

    AnimationOptions held;
    held.holdStart = 2;
    held.holdEnd = 3;
    held.marker = AnimationOptions::Marker::Car;
    QTest::newRow("points, hold at the start") << held << 2 << 1 << 0 << 0.0 << QPointF(10, 10) << 0.0;
    QTest::newRow("points, first batch") << held << 2 << 3 << 0 << 0.0 << QPointF(10, 10) << 0.0;
    QTest::newRow("points, second batch") << held << 2 << 4 << 1 << 0.0 << QPointF(50, 10) << 0.0;
    QTest::newRow("points, last batch") << held << 2 << 7 << 2 << 0.0 << QPointF(50, 130) << 90.0;
    QTest::newRow("points, hold at the end") << held << 2 << 10 << 2 << 0.0 << QPointF(50, 130) << 90.0;

    AnimationOptions growing = smooth();
    growing.holdStart = 1;
    growing.holdEnd = 1;
    QTest::newRow("segment, hold") << growing << 4 << 0 << 0 << 0.0 << QPointF(10, 10) << 0.0;
    QTest::newRow("segment, 1 of 4") << growing << 4 << 1 << 0 << 0.25 << QPointF(20, 10) << 0.0;
    QTest::newRow("segment, 4 of 4") << growing << 4 << 4 << 1 << 0.0 << QPointF(50, 10) << 0.0;
    QTest::newRow("segment, 5 of 8") << growing << 4 << 5 << 1 << 0.25 << QPointF(50, 40) << 90.0;
    QTest::newRow("segment, hold at the end") << growing << 4 << 9 << 2 << 0.0 << QPointF(50, 130) << 90.0;

    // Speed: 8 frames over 160 pixels, 20 a frame, whatever the segments.
    const AnimationOptions speed = smooth(AnimationOptions::Pace::Speed);
    QTest::newRow("speed, frame 1") << speed << 4 << 0 << 0 << 0.5 << QPointF(30, 10) << 0.0;
    QTest::newRow("speed, on point 1") << speed << 4 << 1 << 1 << 0.0 << QPointF(50, 10) << 0.0;
    QTest::newRow("speed, frame 3") << speed << 4 << 2 << 1 << 1.0 / 6 << QPointF(50, 30) << 90.0;
    QTest::newRow("speed, last") << speed << 4 << 7 << 2 << 0.0 << QPointF(50, 130) << 90.0;
}

void TestFramePlan::chosenFrames()
{
    QFETCH(AnimationOptions, options);
    QFETCH(int, frames);
    QFETCH(int, index);
    QFETCH(int, whole);
    QFETCH(double, partial);
    QFETCH(QPointF, head);
    QFETCH(double, heading);
    const Fixture fixture({QPoint(10, 10), QPoint(50, 10), QPoint(50, 130)}, 4, QSize(100, 150));
    const PlannedFrame frame = fixture.plan(options, frames).frame(index);
    QCOMPARE(frame.wholeSegments, whole);
    QVERIFY2(std::abs(frame.partial - partial) < 1e-9, qPrintable(QString::number(frame.partial)));
    QCOMPARE(frame.head, head);
    QCOMPARE(frame.heading, heading);
    QCOMPARE(frame.marker, options.marker == AnimationOptions::Marker::Car);
}

void TestFramePlan::lastFrameOfSegmentIsItsBatch_data()
{
    QTest::addColumn<int>("width");
    for (int width : {1, 4, 7})
        QTest::addRow("width %d", width) << width;
}

void TestFramePlan::lastFrameOfSegmentIsItsBatch()
{
    QFETCH(int, width);
    constexpr int frames = 3;
    const QList<QPoint> points = {{10, 10}, {90, 30}, {40, 100}, {140, 100}};
    Fixture batches(points, width);
    Fixture growing(points, width);
    const FramePlan batchPlan = batches.plan(AnimationOptions(), 1);
    const FramePlan smoothPlan = growing.plan(smooth(), frames);
    FrameRenderer batchRenderer(batches.canvas, batchPlan);
    FrameRenderer smoothRenderer(growing.canvas, smoothPlan);
    batchRenderer.render(batchPlan.frame(0));
    for (qint64 k = 0; k < smoothPlan.count(); ++k) {
        const QImage frame = [&] { smoothRenderer.render(smoothPlan.frame(k)); return smoothRenderer.frame(); }();
        const int segment = int(k / frames) + 1;
        if ((k + 1) % frames == 0) {
            batchRenderer.render(batchPlan.frame(segment));
            QVERIFY2(frame == batchRenderer.frame(), qPrintable(QString::number(k)));
        } else {
            // Part way, the frame shows more than the batch before and less than the next.
            QVERIFY(frame != batchRenderer.frame());
        }
    }
}

void TestFramePlan::steadySpeedAdvancesEvenly()
{
    // Three segments of 20, 100 and 20 pixels along one row: 140 pixels in 18 frames.
    constexpr int frames = 6;
    Fixture fixture({{10, 60}, {30, 60}, {130, 60}, {150, 60}}, 3);
    const FramePlan plan = fixture.plan(smooth(AnimationOptions::Pace::Speed), frames);
    QCOMPARE(plan.count(), qint64(18));
    FrameRenderer renderer(fixture.canvas, plan);
    const double step = 140.0 / 18;
    for (qint64 k = 0; k < plan.count(); ++k) {
        renderer.render(plan.frame(k));
        const int reached = rightMostRed(renderer.frame());
        // The last pixel wholly in the pen's colour is the one of the head.
        const double expected = 10 + step * (k + 1);
        QVERIFY2(std::abs(reached - expected) <= 1,
                 qPrintable(QStringLiteral("frame %1: %2, not %3").arg(k).arg(reached).arg(expected)));
    }
}

void TestFramePlan::timedPaceFollowsTheTrack()
{
    // Along one row: 40 pixels in 40 s, a stop of a minute, then 80 pixels in 20 s.
    // Four points at 6 frames a point: 18 frames over 120 s, one every 6⅔ s.
    Fixture fixture({{10, 60}, {50, 60}, {50, 60}, {130, 60}}, 3);
    const QList<qint64> times = {1714555800000, 1714555840000, 1714555900000, 1714555920000};
    const FramePlan plan(fixture.route.origin(), fixture.route.segments(), smooth(AnimationOptions::Pace::Time), 6,
                         times);
    QCOMPARE(plan.count(), qint64(18));
    // Points stand at the centres of their pixels, as the pen of width 3 draws them.
    const QPointF start = fixture.route.origin();
    int waiting = 0;
    for (qint64 k = 0; k < plan.count(); ++k) {
        const double seconds = 120.0 * double(k + 1) / 18;
        const double x = start.x() + (seconds <= 40 ? seconds : seconds <= 100 ? 40 : 40 + (seconds - 100) * 4);
        const PlannedFrame frame = plan.frame(k);
        QVERIFY2(std::abs(frame.head.x() - x) < 1e-9 && frame.head.y() == start.y(),
                 qPrintable(QStringLiteral("frame %1: %2, not %3").arg(k).arg(frame.head.x()).arg(x)));
        QCOMPARE(frame.heading, 0.0);
        waiting += frame.head.x() == start.x() + 40;
    }
    // The head stands at the stop from its arrival (40 s, frame 6) to its leaving (100 s, frame 15).
    QCOMPARE(waiting, 10);

    // Times that do not fit give the steady speed's frames, never a broken plan.
    const FramePlan speed = fixture.plan(smooth(AnimationOptions::Pace::Speed), 6);
    for (const QList<qint64> &unfit : {QList<qint64>{}, QList<qint64>{0, 1, 2}, QList<qint64>{0, 9, 5, 10}}) {
        const FramePlan fallback(fixture.route.origin(), fixture.route.segments(),
                                 smooth(AnimationOptions::Pace::Time), 6, unfit);
        for (qint64 k = 0; k < speed.count(); ++k)
            QCOMPARE(fallback.frame(k), speed.frame(k));
    }
}

void TestFramePlan::markerFacesTheWayAndStaysUpright_data()
{
    QTest::addColumn<double>("heading");
    for (double heading : {0.0, 30.0, 90.0, 150.0, 180.0, -150.0, -90.0, -30.0})
        QTest::addRow("%g degrees", heading) << heading;
}

void TestFramePlan::markerFacesTheWayAndStaysUpright()
{
    QFETCH(double, heading);
    QImage image = Fixture::blank(QSize(120, 120));
    const QPointF head(60, 60);
    {
        QPainter painter(&image);
        FrameRenderer::drawMarker(painter, arrowMarker(), head, heading);
    }
    const QRect area = FrameRenderer::markerArea(arrowMarker(), head, heading);

    const QPointF body = centreOfMarks(image);
    const QPointF nose = centreOf(image, 1);
    const QPointF underside = centreOf(image, 2);
    QVERIFY2(QLineF(body, head).length() < 3, qPrintable(QStringLiteral("%1,%2").arg(body.x()).arg(body.y())));
    const QLineF way(head, nose);
    const double off = std::remainder(-way.angle() - heading, 360.0);
    QVERIFY2(std::abs(off) < 5, qPrintable(QString::number(off)));
    // Never upside down: the underside is never above the middle.
    QVERIFY2(underside.y() - head.y() > -1, qPrintable(QString::number(underside.y())));
    QVERIFY(area.contains(QRect(QPoint(40, 40), QPoint(80, 80))));
}

void TestFramePlan::markerStaysOffTheRoute()
{
    const QList<QPoint> points = {{20, 20}, {140, 20}, {140, 100}};
    AnimationOptions withCar = smooth();
    withCar.marker = AnimationOptions::Marker::Car;
    Fixture plain(points);
    Fixture marked(points);
    const FramePlan plainPlan = plain.plan(smooth(), 4);
    const FramePlan markedPlan = marked.plan(withCar, 4);
    FrameRenderer plainRenderer(plain.canvas, plainPlan);
    FrameRenderer markedRenderer(marked.canvas, markedPlan);
    for (qint64 k = 0; k < markedPlan.count(); ++k) {
        const PlannedFrame frame = markedPlan.frame(k);
        plainRenderer.render(plainPlan.frame(k));
        const QRect changed = markedRenderer.render(frame);
        QVERIFY(!changed.isEmpty());
        // The frame holds the car around the head.
        QRect differs;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                if (markedRenderer.frame().pixel(x, y) != plainRenderer.frame().pixel(x, y))
                    differs |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!differs.isEmpty());
        QVERIFY(changed.contains(differs));
        // Around the head, within the car's half diagonal.
        const QRectF around(frame.head - QPointF(32, 32), QSizeF(64, 64));
        QVERIFY2(QRectF(differs).contains(frame.head) && around.contains(QRectF(differs)),
                 qPrintable(QStringLiteral("frame %1").arg(k)));
    }
    // Ended, the route's drawing holds no car.
    markedRenderer.finish(true);
    plainRenderer.finish(true);
    QCOMPARE(marked.canvas.image(), plain.canvas.image());

    // Stopped halfway along a segment: its whole segments, no piece, no car.
    const qint64 stopAt = 5;
    const PlannedFrame last = markedPlan.frame(stopAt);
    QVERIFY(last.partial > 0 && last.wholeSegments == 1);
    Fixture stopped(points);
    FrameRenderer stoppedRenderer(stopped.canvas, markedPlan);
    for (qint64 k = 0; k <= stopAt; ++k)
        stoppedRenderer.render(markedPlan.frame(k));
    stoppedRenderer.finish(false);
    Fixture drawn(points);
    markedPlan.segments().first().drawOn(drawn.canvas);
    QCOMPARE(stopped.canvas.image(), drawn.canvas.image());
}

QTEST_MAIN(TestFramePlan)
#include "tst_frameplan.moc"
