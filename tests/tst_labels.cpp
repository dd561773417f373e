#include "platform/Canvas.h"
#include "route/RouteLabel.h"
#include "route/RouteLeg.h"
#include "route/RoutePoint.h"
#include "route/RouteSegment.h"
#include "sequence/CameraPath.h"
#include "sequence/FrameLabels.h"
#include "sequence/FramePlan.h"
#include "sequence/FrameRenderer.h"
#include "sequence/LabelSide.h"
#include "sequence/ShotRenderer.h"
#include "sequence/ShotSequence.h"
#include "sequence/VehicleMarker.h"

#include <QtTest>

#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(AnimationOptions)
Q_DECLARE_METATYPE(RouteLabel::Side)
Q_DECLARE_METATYPE(QList<QPointF>)

namespace {

const QColor paper(255, 255, 255);
const QColor green(0, 255, 0);

// A journey on a white picture: points in pixels, each with its leg.
struct Journey
{
    Journey(const QList<QPoint> &pixels, const QList<int> &legOf, const QList<RouteLeg> &legAttributes,
            QSize size = QSize(200, 150))
        : picture(size, QImage::Format_RGB32)
        , legs(legAttributes)
    {
        picture.fill(paper);
        for (qsizetype i = 0; i < pixels.size(); ++i) {
            RoutePoint point = RoutePoint::at(QPointF(pixels[i] * 15), 4, Qt::red);
            point.leg = legOf.value(i);
            points << point;
        }
        for (qsizetype i = 1; i < points.size(); ++i)
            segments << RouteSegment::between(points[i - 1], points[i]);
    }

    FramePlan plan(const AnimationOptions &options, qint64 framesPerPoint) const
    {
        return FramePlan(points.first().position, segments, options, framesPerPoint, {}, legs);
    }

    QImage picture;
    QList<RoutePoint> points;
    QList<RouteSegment> segments;
    QList<RouteLeg> legs;
};

// Two legs of three points, a pause of a second between them.
Journey twoLegs()
{
    return Journey({{20, 20}, {100, 20}, {100, 100}, {150, 100}, {180, 60}, {180, 20}}, {0, 0, 0, 1, 1, 1},
                   {{1, RouteLeg::Vehicle::Car}, {0, RouteLeg::Vehicle::Car}});
}

AnimationOptions smooth(AnimationOptions::Pace pace)
{
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.pace = pace;
    options.fps = 25;
    options.marker = AnimationOptions::Marker::None;
    return options;
}

RouteLabel named(int leg, int point, const QString &text = QStringLiteral("Lyon"))
{
    RouteLabel label;
    label.leg = leg;
    label.point = point;
    label.text = text;
    return label;
}

// How many pixels of area hold colour, or come near it.
int pixelsNear(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                                     + std::abs(pixel.blue() - colour.blue()) < 60
                    ? 1
                    : 0;
        }
    }
    return count;
}

// How many pixels of area differ from the paper at all.
int inkIn(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            count += image.pixelColor(x, y) != paper ? 1 : 0;
    }
    return count;
}

// A leg whose vehicle is a thin upright bar, 80 pixels tall.
RouteLeg poleLeg()
{
    RouteLeg leg;
    leg.vehicle = RouteLeg::Vehicle::Picture;
    leg.vehicleImage = QImage(4, 80, QImage::Format_ARGB32_Premultiplied);
    leg.vehicleImage.fill(Qt::blue);
    leg.vehicleSize = 80;
    return leg;
}

}

class TestLabels : public QObject
{
    Q_OBJECT

private slots:
    void namesShowOnTime_data();
    void namesShowOnTime();
    void fadeIsRoundedToFrames_data();
    void fadeIsRoundedToFrames();
    void autoSideStandsAwayFromTheLine_data();
    void autoSideStandsAwayFromTheLine();
    void waysInTheirOrder_data();
    void waysInTheirOrder();
    void autoNameKeepsItsPlaceWhereAllAreClear_data();
    void autoNameKeepsItsPlaceWhereAllAreClear();
    void autoNameStandsClear_data();
    void autoNameStandsClear();
    void placedInsideTheFrame_data();
    void placedInsideTheFrame();
    void lettersAndHalo();
    void canvasFramesLayNamesOverTheLines();
    void cameraFramesKeepNamesInside_data();
    void cameraFramesKeepNamesInside();
    void nameLargerThanTheFrame();
    void namesOutOfTheFrameAreNotDrawn_data();
    void namesOutOfTheFrameAreNotDrawn();
};

void TestLabels::namesShowOnTime_data()
{
    QTest::addColumn<AnimationOptions>("options");
    QTest::addColumn<qint64>("framesPerPoint");

    QTest::newRow("smooth by segment") << smooth(AnimationOptions::Pace::Segment) << qint64(10);
    QTest::newRow("smooth at steady speed") << smooth(AnimationOptions::Pace::Speed) << qint64(10);
    QTest::newRow("three frames a point") << smooth(AnimationOptions::Pace::Speed) << qint64(3);
    AnimationOptions batches;
    batches.growth = AnimationOptions::Growth::Points;
    batches.holdStart = 4;
    QTest::newRow("points, held first") << batches << qint64(5);
}

void TestLabels::namesShowOnTime()
{
    QFETCH(AnimationOptions, options);
    QFETCH(qint64, framesPerPoint);
    const Journey journey = twoLegs();
    const FramePlan plan = journey.plan(options, framesPerPoint);
    const QList<int> points{0, 1, 2, 3, 4, 5};
    QList<RouteLabel> labels;
    for (int point : points)
        labels << named(journey.points[point].leg, point % 3);
    const FrameLabels frames(labels, journey.points, plan, options.fps, journey.picture.size());
    const qint64 fade = FrameLabels::fadeFrames(options.fps);
    QCOMPARE(fade, qint64(8));

    // The journey's first point is named from the very first frame, whole.
    QCOMPARE(frames.opacity(0, 0), 1.0);
    for (qsizetype i = 1; i < points.size(); ++i) {
        const int point = points[i];
        const qint64 arrival = plan.arrivalFrame(point);
        // The frame where the head and the marker get to the point, never one later.
        QVERIFY(plan.frame(arrival).wholeSegments >= point);
        QVERIFY(plan.frame(arrival - 1).wholeSegments < point);
        QVERIFY(plan.frame(arrival).vehicle >= 0);
        QCOMPARE(frames.opacity(i, arrival - 1), 0.0);
        QVERIFY2(frames.opacity(i, arrival) > 0, qPrintable(QString::number(i)));
        // Fading in a step a frame, whole at the end of its leg's growth at the latest.
        const qint64 whole = plan.lastGrowthFrame(point);
        QVERIFY(whole >= arrival);
        for (qint64 k = arrival; k < plan.count(); ++k) {
            const double expected = k >= whole ? 1.0 : std::min(1.0, double(k - arrival + 1) / double(fade));
            QCOMPARE(frames.opacity(i, k), expected);
        }
    }
    // The last point of a leg is reached in its last frame when it grows smoothly: named
    // whole at once.
    if (options.growth == AnimationOptions::Growth::Smooth)
        QCOMPARE(frames.opacity(2, plan.arrivalFrame(2)), 1.0);
    // Nothing changes during the pause between the legs: every name there is whole or
    // still to come.
    const auto pauses = plan.pauses();
    QCOMPARE(pauses.size(), size_t(1));
    for (qint64 k = 0; k < pauses.front().count; ++k) {
        const qint64 index = plan.animationStart() + pauses.front().first + k;
        for (qsizetype i = 0; i < points.size(); ++i)
            QCOMPARE(frames.opacity(i, index), journey.points[points[i]].leg == 0 ? 1.0 : 0.0);
    }
}

void TestLabels::fadeIsRoundedToFrames_data()
{
    QTest::addColumn<double>("fps");
    QTest::addColumn<qint64>("frames");

    QTest::newRow("25") << 25.0 << qint64(8);
    QTest::newRow("30") << 30.0 << qint64(9);
    QTest::newRow("24") << 24.0 << qint64(7);
    QTest::newRow("60") << 60.0 << qint64(18);
    QTest::newRow("1: at once") << 1.0 << qint64(1);
}

void TestLabels::fadeIsRoundedToFrames()
{
    QFETCH(double, fps);
    QFETCH(qint64, frames);
    QCOMPARE(FrameLabels::fadeFrames(fps), frames);
}

void TestLabels::autoSideStandsAwayFromTheLine_data()
{
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::addColumn<int>("point");
    QTest::addColumn<RouteLabel::Side>("side");
    QTest::addColumn<QPointF>("away");

    const QList<QPoint> corner{{0, 0}, {100, 0}, {100, 100}};
    QTest::newRow("outside a corner") << corner << 1 << RouteLabel::Side::Auto << QPointF(M_SQRT1_2, -M_SQRT1_2);
    QTest::newRow("beyond the start") << corner << 0 << RouteLabel::Side::Auto << QPointF(-1, 0);
    QTest::newRow("beyond the end") << corner << 2 << RouteLabel::Side::Auto << QPointF(0, 1);
    QTest::newRow("above a straight line") << QList<QPoint>{{0, 0}, {100, 0}, {200, 0}} << 1
                                           << RouteLabel::Side::Auto << QPointF(0, -1);
    QTest::newRow("right of a line going up") << QList<QPoint>{{0, 200}, {0, 100}, {0, 0}} << 1
                                              << RouteLabel::Side::Auto << QPointF(1, 0);
    QTest::newRow("left as asked") << corner << 1 << RouteLabel::Side::Left << QPointF(-1, 0);
    QTest::newRow("right as asked") << corner << 1 << RouteLabel::Side::Right << QPointF(1, 0);
    QTest::newRow("above as asked") << corner << 1 << RouteLabel::Side::Above << QPointF(0, -1);
    QTest::newRow("below as asked") << corner << 1 << RouteLabel::Side::Below << QPointF(0, 1);
}

void TestLabels::autoSideStandsAwayFromTheLine()
{
    QFETCH(QList<QPoint>, pixels);
    QFETCH(int, point);
    QFETCH(RouteLabel::Side, side);
    QFETCH(QPointF, away);
    const Journey journey(pixels, {}, {});
    const QPointF found = FrameLabels::awayFrom(side, journey.segments, point);
    QVERIFY2(QLineF(found, away).length() < 1e-9, qPrintable(QStringLiteral("%1, %2").arg(found.x()).arg(found.y())));
}

void TestLabels::waysInTheirOrder_data()
{
    QTest::addColumn<QPointF>("preferred");
    QTest::addColumn<QList<QPointF>>("ways");

    QTest::newRow("above") << QPointF(0, -1)
                           << QList<QPointF>{{0, -1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {0, 1}};
    QTest::newRow("outside a corner, down right")
            << QPointF(M_SQRT1_2, M_SQRT1_2)
            << QList<QPointF>{{1, 1}, {1, 0}, {0, 1}, {1, -1}, {-1, 1}, {0, -1}, {-1, 0}, {-1, -1}};
    // Between right and above-right: the nearer comes first.
    QTest::newRow("a little above right") << QPointF(std::cos(0.3), -std::sin(0.3))
                                          << QList<QPointF>{{1, 0}, {1, -1}, {1, 1}, {0, -1}, {0, 1}, {-1, -1}, {-1, 1}, {-1, 0}};
}

void TestLabels::waysInTheirOrder()
{
    QFETCH(QPointF, preferred);
    QFETCH(QList<QPointF>, ways);
    const std::vector<QPointF> found = LabelSide::ways(preferred);
    QCOMPARE(QList<QPointF>(found.cbegin(), found.cend()), ways);
}

void TestLabels::autoNameKeepsItsPlaceWhereAllAreClear_data()
{
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::addColumn<int>("point");
    QTest::addColumn<QPointF>("away");

    const QList<QPoint> corner{{20, 20}, {100, 20}, {100, 100}};
    // Above, or its corners, are as clear: above stays, as the bisector puts it.
    QTest::newRow("above a straight line") << QList<QPoint>{{20, 75}, {100, 75}, {180, 75}} << 1 << QPointF(0, -1);
    QTest::newRow("right of a line going up") << QList<QPoint>{{100, 140}, {100, 75}, {100, 10}} << 1 << QPointF(1, 0);
    QTest::newRow("outside a corner") << corner << 1 << QPointF(1, -1);
    QTest::newRow("beyond the start") << corner << 0 << QPointF(-1, 0);
}

void TestLabels::autoNameKeepsItsPlaceWhereAllAreClear()
{
    // Where several places are clear, the name takes the one nearest the bisector's way.
    QFETCH(QList<QPoint>, pixels);
    QFETCH(int, point);
    QFETCH(QPointF, away);
    const Journey journey(pixels, {}, {});
    const AnimationOptions options = smooth(AnimationOptions::Pace::Speed);
    const FramePlan plan = journey.plan(options, 6);
    const FrameLabels frames({named(0, point)}, journey.points, plan, options.fps, journey.picture.size());
    QCOMPARE(frames.away(0), away);
}

void TestLabels::autoNameStandsClear_data()
{
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::addColumn<int>("point");
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<QSize>("frameSize");

    // Lines leave the point left, up and down to the right, where the bisector of the
    // two that meet there would put the name.
    const QList<QPoint> star{{20, 75}, {100, 75}, {100, 15}, {170, 15}, {100, 75}, {170, 140}};
    QTest::newRow("between lines") << star << 1 << false << QSize();
    QTest::newRow("between lines, through a camera") << star << 1 << false << QSize(400, 300);
    // An upright vehicle where the name would stand above a straight line.
    QTest::newRow("beside the vehicle") << QList<QPoint>{{20, 75}, {100, 75}, {180, 75}} << 1 << true << QSize();
}

void TestLabels::autoNameStandsClear()
{
    // The name covers no pixel of the lines in the frame, and not the vehicle as it
    // arrives at the point, where the bisector's place would have.
    QFETCH(QList<QPoint>, pixels);
    QFETCH(int, point);
    QFETCH(bool, vehicle);
    QFETCH(QSize, frameSize);
    const Journey journey(pixels, {}, {vehicle ? poleLeg() : RouteLeg{0, RouteLeg::Vehicle::None}});
    AnimationOptions options = smooth(AnimationOptions::Pace::Speed);
    options.camera.size = frameSize;
    options.camera.mode = CameraOptions::Mode::Whole;
    const FramePlan plan = journey.plan(options, 6);
    const QSize frame = frameSize.isEmpty() ? journey.picture.size() : frameSize;
    RouteLabel label = named(0, point, QStringLiteral("Carhaix"));
    label.size = 0.1 * 150 / frame.height();
    label.color = green;
    const QList<RouteLabel> labels{label};
    const CameraPath path(plan, journey.picture.size(), options.camera, options.fps);
    const bool camera = !frameSize.isEmpty();
    const FrameLabels frames(labels, journey.points, plan, options.fps, frame, camera ? &path : nullptr);

    const qint64 arrival = plan.arrivalFrame(point);
    const QTransform toFrame = camera ? path.shot(arrival).toFrame(frame) : QTransform();
    const QPointF at = toFrame.map(frames.point(0));
    const QRect area = frames.area(0, at, frame);
    const QRect bisector =
            FrameLabels::placed(area.size(), at, FrameLabels::awayFrom(label.side, journey.segments, point), frame);
    QVERIFY(area != bisector);
    // The journey's lines as the last frame shows them, without names.
    const qint64 last = plan.count() - 1;
    QImage lines, named;
    if (camera) {
        lines = ShotSequence(journey.picture, plan, options.camera, options.fps, {}, journey.points).frame(last);
        named = ShotSequence(journey.picture, plan, options.camera, options.fps, labels, journey.points).frame(last);
    } else {
        Canvas bare(journey.picture), withName(journey.picture);
        FrameRenderer(bare, plan).render(last);
        FrameRenderer(withName, plan, &frames).render(last);
        lines = bare.image();
        named = withName.image();
    }
    QCOMPARE(inkIn(lines, area), 0);
    QVERIFY(pixelsNear(named, area, green) > 20);
    if (vehicle) {
        const QRect pole = VehicleMarker::of(journey.legs.first())->area(at, plan.frame(arrival).heading);
        QVERIFY(bisector.intersects(pole));
        QVERIFY(!area.intersects(pole));
    } else {
        QVERIFY(inkIn(lines, bisector) > 0);
    }
}

void TestLabels::placedInsideTheFrame_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QPointF>("away");
    QTest::addColumn<QRect>("expected");

    const QSize picture(60, 20);
    // In the middle, a quarter of its height (5 pixels) from the point.
    QTest::newRow("right") << QPointF(100, 100) << QPointF(1, 0) << QRect(QPoint(105, 90), picture);
    QTest::newRow("above") << QPointF(100, 100) << QPointF(0, -1) << QRect(QPoint(70, 75), picture);
    QTest::newRow("left edge") << QPointF(10, 100) << QPointF(-1, 0) << QRect(QPoint(0, 90), picture);
    QTest::newRow("right edge") << QPointF(395, 100) << QPointF(1, 0) << QRect(QPoint(340, 90), picture);
    QTest::newRow("top edge") << QPointF(100, 2) << QPointF(0, -1) << QRect(QPoint(70, 0), picture);
    QTest::newRow("bottom edge") << QPointF(100, 299) << QPointF(0, 1) << QRect(QPoint(70, 280), picture);
    QTest::newRow("corner") << QPointF(399, 299) << QPointF(M_SQRT1_2, M_SQRT1_2) << QRect(QPoint(340, 280), picture);
    QTest::newRow("beyond the frame") << QPointF(-50, 500) << QPointF(0, 1) << QRect(QPoint(0, 280), picture);
}

void TestLabels::placedInsideTheFrame()
{
    QFETCH(QPointF, at);
    QFETCH(QPointF, away);
    QFETCH(QRect, expected);
    QCOMPARE(FrameLabels::placed(QSize(60, 20), at, away, QSize(400, 300)), expected);
}

void TestLabels::lettersAndHalo()
{
    // Letters size x the frame's height tall, in their colour, in a halo of its own.
    RouteLabel label = named(0, 0, QStringLiteral("Brest"));
    label.size = 0.1;
    label.color = green;
    label.halo = Qt::black;
    const QImage picture = FrameLabels::picture(label, QSize(800, 400));
    QVERIFY2(picture.height() >= 40 && picture.height() < 60, qPrintable(QString::number(picture.height())));
    QVERIFY(pixelsNear(picture, picture.rect(), green) > 100);
    QVERIFY(pixelsNear(picture, picture.rect(), Qt::black) > 100);
    // The halo goes all round: the rows and columns at the edge hold none of the letters.
    const QRect inner = picture.rect().adjusted(2, 2, -2, -2);
    QCOMPARE(pixelsNear(picture, picture.rect(), green), pixelsNear(picture, inner, green));
    // A bigger frame, bigger letters.
    QVERIFY(FrameLabels::picture(label, QSize(800, 800)).height() > picture.height() * 3 / 2);
}

void TestLabels::canvasFramesLayNamesOverTheLines()
{
    // The second leg runs back across the name of the first one's corner: frame after
    // frame, the name stays over the lines, pixel for pixel as a canvas made at once
    // shows it, and the run leaves no name on the canvas.
    const Journey journey({{20, 75}, {100, 75}, {100, 140}, {70, 62}, {160, 50}}, {0, 0, 0, 1, 1},
                          {{0, RouteLeg::Vehicle::Car}, {0, RouteLeg::Vehicle::Car}});
    const AnimationOptions options = smooth(AnimationOptions::Pace::Speed);
    const FramePlan plan = journey.plan(options, 6);
    RouteLabel corner = named(0, 1, QStringLiteral("Carhaix"));
    // Above, where the line back crosses it: "auto" would stand clear of it.
    corner.side = RouteLabel::Side::Above;
    corner.color = green;
    corner.size = 0.12;
    RouteLabel start = named(0, 0, QStringLiteral("Brest"));
    const QList<RouteLabel> labels{corner, start, named(1, 1, QStringLiteral("Morlaix"))};
    const FrameLabels frames(labels, journey.points, plan, options.fps, journey.picture.size());
    const QRect area = frames.area(0, frames.point(0), journey.picture.size());
    // The line back crosses the name.
    const RouteSegment &back = journey.segments[3];
    QVERIFY(area.contains(back.at(0.4).toPoint()));

    Canvas canvas(journey.picture);
    FrameRenderer renderer(canvas, plan, &frames);
    for (qint64 k = 0; k < plan.count(); ++k) {
        const QImage before = canvas.image().copy();
        const QRect changed = renderer.render(k);
        Canvas fresh(journey.picture);
        FrameRenderer once(fresh, plan, &frames);
        once.render(k);
        QVERIFY2(canvas.image() == fresh.image(), qPrintable(QStringLiteral("frame %1").arg(k)));
        // Nothing changes outside the area said to change.
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                if (k > 0 && !changed.contains(x, y))
                    QVERIFY(before.pixel(x, y) == canvas.image().pixel(x, y));
            }
        }
    }
    QVERIFY(pixelsNear(canvas.image(), area, green) > 20);
    renderer.finish(true);
    QCOMPARE(pixelsNear(canvas.image(), area, green), 0);
}

void TestLabels::cameraFramesKeepNamesInside_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("point");

    for (double zoom : {0.5, 1.0, 2.0, 4.0}) {
        QTest::addRow("zoom %g, left", zoom) << zoom << QPoint(3, 300);
        QTest::addRow("zoom %g, right", zoom) << zoom << QPoint(797, 300);
        QTest::addRow("zoom %g, top", zoom) << zoom << QPoint(400, 2);
        QTest::addRow("zoom %g, bottom", zoom) << zoom << QPoint(400, 598);
    }
}

void TestLabels::cameraFramesKeepNamesInside()
{
    // A name on a point by the map's edge, beyond it on its side: every frame that
    // shows the point shows the name whole, inside the frame, at the same size whatever
    // the zoom; a frame that doesn't show the point shows no name.
    QFETCH(double, zoom);
    QFETCH(QPoint, point);
    const QPoint centre(400, 300);
    const Journey journey({centre, point}, {}, {}, QSize(800, 600));
    AnimationOptions options = smooth(AnimationOptions::Pace::Speed);
    options.camera.size = QSize(320, 180);
    options.camera.mode = CameraOptions::Mode::Follow;
    options.camera.zoom = zoom;
    const FramePlan plan = journey.plan(options, 8);
    RouteLabel label = named(0, 1, QStringLiteral("Ouessant"));
    label.side = RouteLabel::Side::Auto;
    label.size = 0.1;
    label.color = green;
    label.halo = Qt::black;
    const FrameLabels frames({label}, journey.points, plan, options.fps, options.camera.size);
    const QImage picture = FrameLabels::picture(label, options.camera.size);
    const int inkOfName = pixelsNear(picture, picture.rect(), green);
    QVERIFY(inkOfName > 20);
    const CameraPath path(plan, journey.picture.size(), options.camera, options.fps);
    ShotRenderer shots(journey.picture, plan, path, options.camera, &frames);
    const QRect frameRect(QPoint(), options.camera.size);
    for (qint64 k = 0; k < plan.count(); ++k) {
        shots.render(k);
        const QPointF at = path.shot(k).toFrame(options.camera.size).map(QPointF(point));
        const QRect area = frames.area(0, at, options.camera.size);
        QVERIFY(frameRect.contains(area));
        if (!QRectF(frameRect).contains(at))
            QCOMPARE(pixelsNear(shots.frame(), frameRect, green), 0);
        else if (frames.opacity(0, k) == 1)
            QCOMPARE(pixelsNear(shots.frame(), frameRect, green), inkOfName);
    }
    QCOMPARE(frames.opacity(0, plan.count() - 1), 1.0);
}

void TestLabels::nameLargerThanTheFrame()
{
    // Two hundred letters at a fifth of the frame's height: the start of the name shows,
    // cut only where the frame ends.
    const Journey journey({{10, 10}, {150, 80}}, {}, {}, QSize(160, 90));
    AnimationOptions options = smooth(AnimationOptions::Pace::Speed);
    options.camera.size = QSize(160, 90);
    options.camera.mode = CameraOptions::Mode::Whole;
    const FramePlan plan = journey.plan(options, 4);
    RouteLabel label = named(0, 1, QString(RouteLabel::maxText, QLatin1Char('W')));
    label.size = RouteLabel::maxSize;
    const FrameLabels frames({label}, journey.points, plan, options.fps, options.camera.size);
    const QRect area = frames.area(0, QPointF(150, 80), options.camera.size);
    QCOMPARE(area, QRect(0, 90 - area.height(), 160, area.height()));
    const CameraPath path(plan, journey.picture.size(), options.camera, options.fps);
    ShotRenderer shots(journey.picture, plan, path, options.camera, &frames);
    for (qint64 k = 0; k < plan.count(); ++k)
        shots.render(k);
    QVERIFY(pixelsNear(shots.frame(), QRect(0, 0, 160, 90), RouteLabel::initialColor) > 50);
}

void TestLabels::namesOutOfTheFrameAreNotDrawn_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QList<QPoint>>("route");
    QTest::addColumn<int>("point");
    // The first point's name, whole from the first frame, left behind by a camera that
    // follows the head 720 pixels away.
    QTest::newRow("camera") << QSize(160, 90) << QList<QPoint>{{40, 300}, {760, 300}} << 0;
    // At the map's size, the frame is the map: a point beyond its right edge.
    QTest::newRow("map's size") << QSize() << QList<QPoint>{{40, 300}, {900, 300}} << 1;
}

void TestLabels::namesOutOfTheFrameAreNotDrawn()
{
    // A frame whose name's point lies outside it is the frame without that name: nothing
    // of it in a corner nor by an edge. One whose point shows has it.
    QFETCH(QSize, frameSize);
    QFETCH(QList<QPoint>, route);
    QFETCH(int, point);
    const Journey journey(route, {}, {}, QSize(800, 600));
    AnimationOptions options = smooth(AnimationOptions::Pace::Speed);
    options.camera.size = frameSize;
    options.camera.mode = CameraOptions::Mode::Follow;
    options.camera.zoom = 2;
    options.camera.overview = false;
    const FramePlan plan = journey.plan(options, 25);
    RouteLabel label = named(0, point, QStringLiteral("Vannes"));
    label.color = green;
    label.size = 0.2;
    const QList<RouteLabel> labels {label};
    const QSize frame = frameSize.isEmpty() ? journey.picture.size() : frameSize;
    const FrameLabels frames(labels, journey.points, plan, options.fps, frame);
    // With a camera, the frames "Aperçu" goes through, as GO makes them; at the map's
    // size, the canvas's.
    const bool camera = !frameSize.isEmpty();
    std::optional<ShotSequence> named, bare;
    if (camera) {
        named.emplace(journey.picture, plan, options.camera, options.fps, labels, journey.points);
        bare.emplace(journey.picture, plan, options.camera, options.fps, QList<RouteLabel>(), journey.points);
    }
    Canvas namedCanvas(journey.picture), bareCanvas(journey.picture);
    FrameRenderer namedRenderer(namedCanvas, plan, &frames), bareRenderer(bareCanvas, plan);
    qint64 shown = 0, hidden = 0;
    for (qint64 k = 0; k < plan.count(); ++k) {
        QImage withName, without;
        if (camera) {
            withName = named->frame(k);
            without = bare->frame(k);
        } else {
            namedRenderer.render(k);
            bareRenderer.render(k);
            withName = namedCanvas.image();
            without = bareCanvas.image();
        }
        const QRectF seen = camera ? named->shown(k) : QRectF(journey.picture.rect());
        if (!seen.contains(frames.point(0))) {
            QVERIFY2(withName == without, qPrintable(QStringLiteral("frame %1").arg(k)));
            ++hidden;
        } else if (frames.opacity(0, k) == 1) {
            QVERIFY2(pixelsNear(withName, withName.rect(), green) > 20, qPrintable(QStringLiteral("frame %1").arg(k)));
            ++shown;
        }
    }
    QVERIFY(hidden > 0);
    QCOMPARE(shown > 0, !frameSize.isEmpty());
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
