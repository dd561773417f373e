#include "platform/Canvas.h"
#include "route/Route.h"
#include "sequence/FramePlan.h"
#include "sequence/FrameRenderer.h"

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

    FramePlan plan(const AnimationOptions &options, qint64 frames, const QList<qint64> &times = {}) const
    {
        return FramePlan(route.origin(), route.segments(), options, frames, times);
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

// options lasting seconds at fps frames a second.
AnimationOptions lasting(AnimationOptions options, double seconds, int fps)
{
    options.duration = seconds;
    options.fps = fps;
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
    void lengthInSeconds_data();
    void lengthInSeconds();
    void framesWithoutTheKeysAsBefore_data();
    void framesWithoutTheKeysAsBefore();
    void secondsAsLongAsFramesGiveTheSameFrames();
    void pausesShortenedToMaxPause();
    void steadySpeedAdvancesEvenly();
    void timedPaceFollowsTheTrack();
    void markerStaysOffTheRoute();
    void journeyTiming_data();
    void journeyTiming();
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
        const Fixture fixture(route);
        QCOMPARE(fixture.plan(options, frames).count(), count);
        QCOMPARE(FramePlan::countOf(fixture.list, QList<RouteLeg>(), options, frames), count);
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
    QCOMPARE(frame.vehicle >= 0, options.marker == AnimationOptions::Marker::Car);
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

void TestFramePlan::lengthInSeconds_data()
{
    // The route of chosenFrames: right 40 pixels, then down 120. "Frames" says 50
    // throughout, and counts for nothing once the length is in seconds.
    QTest::addColumn<AnimationOptions>("options");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("whole");
    QTest::addColumn<double>("partial");
    QTest::addColumn<QPointF>("head");
    using Pace = AnimationOptions::Pace;
    const QList<qint64> none;

    // 3 points in 7 frames: batches of 2, 2 and 3.
    const AnimationOptions batches = lasting(AnimationOptions(), 0.28, 25);
    QTest::newRow("points, first batch ends") << batches << none << qint64(7) << 1 << 0 << 0.0 << QPointF(10, 10);
    QTest::newRow("points, second batch") << batches << none << qint64(7) << 2 << 1 << 0.0 << QPointF(50, 10);
    QTest::newRow("points, last batch begins") << batches << none << qint64(7) << 4 << 2 << 0.0 << QPointF(50, 130);
    // Fewer frames than points: a batch may get none.
    QTest::newRow("points, 2 frames for 3 points") << lasting(AnimationOptions(), 2, 1) << none << qint64(2) << 0 << 1
                                                   << 0.0 << QPointF(50, 10);
    // 2.5 frames round up to 3; a length that rounds to nothing still gets a frame.
    QTest::newRow("half a frame rounds up") << lasting(AnimationOptions(), 0.5, 5) << none << qint64(3) << 2 << 2
                                            << 0.0 << QPointF(50, 130);
    QTest::newRow("a quarter frame, one frame") << lasting(smooth(Pace::Speed), 0.01, 25) << none << qint64(1) << 0
                                                << 2 << 0.0 << QPointF(50, 130);

    // Speed: 8 frames of 20 pixels; the first frame is not the bare map.
    const AnimationOptions speed = lasting(smooth(Pace::Speed), 0.32, 25);
    QTest::newRow("speed, first frame") << speed << none << qint64(8) << 0 << 0 << 0.5 << QPointF(30, 10);
    QTest::newRow("speed, frame 3") << speed << none << qint64(8) << 2 << 1 << 1.0 / 6 << QPointF(50, 30);
    QTest::newRow("speed, last") << speed << none << qint64(8) << 7 << 2 << 0.0 << QPointF(50, 130);
    // Segment: each segment counts the same, 2/3 of a segment a frame.
    const AnimationOptions segment = lasting(smooth(Pace::Segment), 3, 1);
    QTest::newRow("segment, 1 of 3") << segment << none << qint64(3) << 0 << 0 << 2.0 / 3 << QPointF(10 + 80.0 / 3, 10);
    QTest::newRow("segment, 2 of 3") << segment << none << qint64(3) << 1 << 1 << 1.0 / 3 << QPointF(50, 50);
    QTest::newRow("segment, 3 of 3") << segment << none << qint64(3) << 2 << 2 << 0.0 << QPointF(50, 130);
    // Time: 10 s along the first segment, 30 s along the second; 4 frames of 10 s.
    const QList<qint64> times = {1000, 11000, 41000};
    const AnimationOptions timed = lasting(smooth(Pace::Time), 0.4, 10);
    QTest::newRow("time, on point 1") << timed << times << qint64(4) << 0 << 1 << 0.0 << QPointF(50, 10);
    QTest::newRow("time, a third down") << timed << times << qint64(4) << 1 << 1 << 1.0 / 3 << QPointF(50, 50);

    // Holds in seconds at 5 frames a second: 3 frames before, 5 after, and 40 pixels a
    // frame between.
    AnimationOptions held = lasting(smooth(Pace::Speed), 0.8, 5);
    held.holdStartSeconds = 0.5;
    held.holdEndSeconds = 1;
    QTest::newRow("held, last hold frame") << held << none << qint64(3 + 4 + 5) << 2 << 0 << 0.0 << QPointF(10, 10);
    QTest::newRow("held, first growth frame") << held << none << qint64(12) << 3 << 1 << 0.0 << QPointF(50, 10);
    QTest::newRow("held, end") << held << none << qint64(12) << 11 << 2 << 0.0 << QPointF(50, 130);
}

void TestFramePlan::lengthInSeconds()
{
    QFETCH(AnimationOptions, options);
    QFETCH(QList<qint64>, times);
    QFETCH(qint64, count);
    QFETCH(int, index);
    QFETCH(int, whole);
    QFETCH(double, partial);
    QFETCH(QPointF, head);
    const Fixture fixture({QPoint(10, 10), QPoint(50, 10), QPoint(50, 130)}, 4, QSize(100, 150));
    const FramePlan plan = fixture.plan(options, 50, times);
    QCOMPARE(plan.count(), count);
    QCOMPARE(FramePlan::countOf(fixture.list, QList<RouteLeg>(), options, 50), count);
    const PlannedFrame frame = plan.frame(index);
    QCOMPARE(frame.wholeSegments, whole);
    QVERIFY2(std::abs(frame.partial - partial) < 1e-9, qPrintable(QString::number(frame.partial)));
    QVERIFY2(QLineF(frame.head, head).length() < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(frame.head.x()).arg(frame.head.y())));
}

void TestFramePlan::framesWithoutTheKeysAsBefore_data()
{
    // Digests of every frame's segments, piece and head, recorded from the plans made
    // before lengths in seconds existed: options without them must keep every frame.
    QTest::addColumn<AnimationOptions>("options");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QByteArray>("digest");
    AnimationOptions held;
    held.holdStart = 2;
    held.holdEnd = 3;
    QTest::newRow("points") << held << qint64(20) << QByteArray("4df49e471e6364b1d9df2e8929cd71ff05966b6c");
    using Pace = AnimationOptions::Pace;
    const std::tuple<Pace, const char *, const char *> paces[] = {
        {Pace::Segment, "segment", "b2c71abdfcdcf3f01ec2cad03460e0c0058917a0"},
        {Pace::Speed, "speed", "b412ab118bc53ee7ba22e74fac8bb03932569ea2"},
        {Pace::Time, "time", "ab67d428bbda8a18afd6809eb74f4a97fc48b2a6"},
    };
    for (const auto &[pace, name, digest] : paces) {
        AnimationOptions options = smooth(pace);
        options.holdStart = 2;
        options.holdEnd = 3;
        QTest::newRow(name) << options << qint64(17) << QByteArray(digest);
    }
}

void TestFramePlan::framesWithoutTheKeysAsBefore()
{
    QFETCH(AnimationOptions, options);
    QFETCH(qint64, count);
    QFETCH(QByteArray, digest);
    const Fixture fixture({{10, 60}, {37, 61}, {37, 61}, {130, 17}, {151, 99}}, 3);
    const FramePlan plan = fixture.plan(options, 3, {0, 4000, 9000, 9000, 30500});
    QCOMPARE(plan.count(), count);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (qint64 k = 0; k < plan.count(); ++k) {
        const PlannedFrame frame = plan.frame(k);
        const double values[] = {double(frame.wholeSegments), frame.partial, frame.head.x(), frame.head.y()};
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(values), sizeof values));
    }
    QCOMPARE(hash.result().toHex(), digest);
}

void TestFramePlan::secondsAsLongAsFramesGiveTheSameFrames()
{
    // A length and holds in seconds that come to the frames "Frames" and the holds in
    // frames give make the very same frames, whatever the growth and the pace.
    const Fixture fixture({{10, 60}, {30, 60}, {30, 20}, {130, 100}, {150, 60}}, 3);
    const QList<qint64> times = {0, 4000, 9000, 9000, 30000};
    using Pace = AnimationOptions::Pace;
    const AnimationOptions kinds[] = {AnimationOptions(), smooth(Pace::Segment), smooth(Pace::Speed), smooth(Pace::Time)};
    for (const AnimationOptions &kind : kinds) {
        AnimationOptions inFrames = kind;
        inFrames.fps = 20;
        inFrames.holdStart = 3;
        inFrames.holdEnd = 7;
        const FramePlan frames = fixture.plan(inFrames, 6, times);
        AnimationOptions inSeconds = inFrames;
        inSeconds.holdStartSeconds = 0.15;
        inSeconds.holdEndSeconds = 0.35;
        inSeconds.duration = double(frames.animationCount()) / inFrames.fps;
        const FramePlan seconds = fixture.plan(inSeconds, 1, times);
        QCOMPARE(seconds.count(), frames.count());
        for (qint64 k = 0; k < frames.count(); ++k)
            QVERIFY2(seconds.frame(k) == frames.frame(k), qPrintable(QStringLiteral("frame %1").arg(k)));
    }
}

void TestFramePlan::pausesShortenedToMaxPause()
{
    // Along one row at a pixel a second: 40 s of walking, a stop of 2 minutes in place,
    // 40 s of walking, a gap of 577 days between two recordings, 40 s of walking.
    Fixture fixture({{10, 60}, {50, 60}, {50, 60}, {90, 60}, {130, 60}, {150, 60}}, 3);
    const qint64 gap = 577LL * 24 * 3600 * 1000;
    const QList<qint64> times = {0, 40000, 160000, 200000, 200000 + gap, 220000 + gap};
    AnimationOptions options = lasting(smooth(AnimationOptions::Pace::Time), 0, 1);
    options.maxPause = 5;
    // Kept: 40 s, the stop's 5 s, 40 s, the gap's 40 s of walking and 5 s, 20 s: 150 s.
    options.duration = 150;
    const FramePlan plan = fixture.plan(options, 1, times);
    QCOMPARE(plan.count(), qint64(150));
    const double startX = fixture.route.origin().x();
    // The gap's 40 pixels take its 45 s.
    const std::pair<qint64, double> seconds[] = {{20, 20}, {40, 40}, {45, 40}, {65, 60}, {85, 80},
                                                 {103, 96}, {130, 120}, {140, 130}, {150, 140}};
    for (const auto &[second, x] : seconds) {
        const PlannedFrame frame = plan.frame(second - 1);
        QVERIFY2(std::abs(frame.head.x() - (startX + x)) < 1e-9,
                 qPrintable(QStringLiteral("%1 s: %2, not %3").arg(second).arg(frame.head.x() - startX).arg(x)));
    }

    // Without the limit the gap takes nearly all of it: the first frame is already in
    // it. For another pace the limit does nothing.
    options.maxPause.reset();
    const double first = fixture.plan(options, 1, times).frame(0).head.x() - startX;
    QVERIFY2(first > 80 && first < 120, qPrintable(QString::number(first)));
    for (auto pace : {AnimationOptions::Pace::Speed, AnimationOptions::Pace::Segment}) {
        AnimationOptions limited = options;
        limited.pace = pace;
        const FramePlan free = fixture.plan(limited, 1, times);
        limited.maxPause = 5;
        const FramePlan capped = fixture.plan(limited, 1, times);
        for (qint64 k = 0; k < free.count(); ++k)
            QCOMPARE(capped.frame(k), free.frame(k));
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

void TestFramePlan::journeyTiming_data()
{
    using Pace = AnimationOptions::Pace;
    QTest::addColumn<AnimationOptions>("options");
    QTest::addColumn<int>("framesPerPoint");
    QTest::addColumn<bool>("timed");
    // Each frame in turn: its whole segments, and after a colon how far the next one has
    // grown; and how many frames, from the first, show the first leg's car.
    QTest::addColumn<QString>("frames");
    QTest::addColumn<int>("carFrames");

    // 4 frames of pause after the first leg (0.4 s at 10 frames a second), 2 after the
    // second, at the very end.
    AnimationOptions points;
    points.fps = 10;
    QTest::newRow("points") << points << 1 << false << "0 1 2 3 3 3 3 3 4 5 5 5" << 8;
    QTest::newRow("points, 1.2 s") << lasting(points, 1.2, 10) << 0 << false << "0 0 1 1 2 2 3 3 3 3 3 3 4 4 5 5 5 5" << 12;
    AnimationOptions segment = smooth(Pace::Segment);
    segment.fps = 10;
    // The break takes no frame: the head jumps to the new piece as it ends the one before.
    QTest::newRow("segment") << segment << 2 << false << "0:0.5 2 2:0.5 3 3 3 3 3 4:0.5 5 5 5" << 8;
    // 12 frames shared by the segments, 2 and 1.
    QTest::newRow("segment, 1.2 s") << lasting(segment, 1.2, 10) << 0 << false
                                    << "0:0.25 0:0.5 0:0.75 2 2:0.25 2:0.5 2:0.75 3 3 3 3 3 4:0.25 4:0.5 4:0.75 5 5 5" << 12;
    // By the lengths, 80 and 40 pixels.
    QTest::newRow("speed, 1.2 s") << lasting(smooth(Pace::Speed), 1.2, 10) << 0 << false
                                  << "0:0.25 0:0.5 0:0.75 2 2:0.25 2:0.5 2:0.75 3 3 3 3 3 4:0.25 4:0.5 4:0.75 5 5 5" << 12;
    AnimationOptions speed = smooth(Pace::Speed);
    speed.fps = 10;
    // Half the first leg's length ends its first piece: the head is at the second.
    QTest::newRow("speed") << speed << 1 << false << "2 3 3 3 3 3 5 5 5" << 6;
    // Each leg on its own clock, 30 s and 10 s, the break's gap taking no time and the
    // second leg recorded before the first.
    QTest::newRow("time, 1.2 s") << lasting(smooth(Pace::Time), 1.2, 10) << 0 << true
                                 << "0:0.333 0:0.667 2 2:0.167 2:0.333 2:0.5 2:0.667 2:0.833 3 3 3 3 3 4:0.333 4:0.667 5 5 5" << 13;
    AnimationOptions time = smooth(Pace::Time);
    time.fps = 10;
    QTest::newRow("time") << time << 1 << true << "2:0.25 3 3 3 3 3 5 5 5" << 6;
}

// A journey of two legs, the first with a new piece and a pause after it: the legs grow
// one after another, the break takes no frame and the pause none of the growth, and the
// car is the first leg's until the second starts.
void TestFramePlan::journeyTiming()
{
    QFETCH(AnimationOptions, options);
    QFETCH(int, framesPerPoint);
    QFETCH(bool, timed);
    QFETCH(QString, frames);
    QFETCH(int, carFrames);

    QList<RoutePoint> list;
    Canvas canvas(Fixture::blank(QSize(100, 120)));
    const QList<RouteLeg> legs{{0.4, RouteLeg::Vehicle::Car}, {0.2, RouteLeg::Vehicle::None}};
    Route route(list, canvas, &legs);
    struct Stop { QPoint at; int leg; bool pieceStart; qint64 seconds; };
    for (const Stop &stop : {Stop{{10, 10}, 0, false, 0}, Stop{{50, 10}, 0, false, 10}, Stop{{50, 50}, 0, true, 1000},
                             Stop{{90, 50}, 0, false, 1020}, Stop{{10, 100}, 1, false, 500}, Stop{{50, 100}, 1, false, 510}}) {
        RoutePoint point = RoutePoint::at(QPointF(stop.at * 15), 4, red);
        point.leg = stop.leg;
        point.pieceStart = stop.pieceStart;
        point.time = stop.seconds * 1000;
        route.addPoint(point);
    }
    const FramePlan plan(route.origin(), route.segments(), options, framesPerPoint,
                         timed ? route.times() : QList<qint64>(), route.legs());
    QStringList shown;
    QList<bool> cars;
    for (qint64 i = 0; i < plan.count(); ++i) {
        const PlannedFrame frame = plan.frame(i);
        shown << (frame.partial > 0 ? QStringLiteral("%1:%2").arg(frame.wholeSegments).arg(frame.partial, 0, 'g', 3)
                                    : QString::number(frame.wholeSegments));
        cars << (frame.vehicle >= 0);
    }
    QCOMPARE(shown.join(QLatin1Char(' ')), frames);
    QCOMPARE(FramePlan::countOf(list, route.legs(), options, framesPerPoint), plan.count());
    QCOMPARE(cars, QList<bool>(carFrames, true) + QList<bool>(plan.count() - carFrames, false));
    // No line is drawn across the gaps.
    QVERIFY(!plan.segments().at(1).drawn);
    QVERIFY(!plan.segments().at(3).drawn);
}

QTEST_MAIN(TestFramePlan)
#include "tst_frameplan.moc"
