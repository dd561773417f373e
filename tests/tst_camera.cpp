// What the frames show through the camera: their size in every output, the picture
// resampled smoothly, the route sharp at any zoom.

#include "PictureDifference.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "platform/PictureResampler.h"
#include "route/RouteLeg.h"
#include "sequence/CameraPath.h"
#include "sequence/FramePlan.h"
#include "sequence/ShotRenderer.h"

#include <QImageReader>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(Output::Kind)
Q_DECLARE_METATYPE(CameraOptions::Mode)

namespace {

const QList<QPoint> route = {QPoint(20, 150), QPoint(200, 60), QPoint(380, 150)};

AnimationOptions framed(const QSize &size, Output::Kind output = Output::Kind::Bmp)
{
    AnimationOptions options;
    options.output = output;
    options.camera.size = size;
    return options;
}

// Smooth colours that change over tens of pixels: what a map looks like from afar.
QImage landscape(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(int(128 + 100 * std::sin(x / 37.0) * std::cos(y / 53.0)),
                           int(128 + 90 * std::sin((x + y) / 71.0)), int(128 + 110 * std::cos(y / 29.0)));
    }
    return picture;
}

// A zigzag down a big map, 2236 pixels a leg.
const QList<QPoint> zigzag = {{500, 500}, {2500, 1500}, {500, 2500}, {2500, 3500}, {500, 4500}};
const QSize bigMap(8000, 6000);
const QSize shotSize(640, 360);

FramePlan planOf(const QList<QPoint> &points, const AnimationOptions &options, qint64 framesPerPoint)
{
    const auto point = [](const QPoint &pixel) { return RoutePoint::at(QPointF(pixel * 15), 6, Qt::red); };
    QList<RouteSegment> segments;
    for (int i = 1; i < points.size(); ++i)
        segments << RouteSegment::between(point(points[i - 1]), point(points[i]));
    return FramePlan(segments.first().from, segments, options, framesPerPoint);
}

AnimationOptions following(double smoothing, bool overview = false)
{
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.pace = AnimationOptions::Pace::Speed;
    options.camera.size = shotSize;
    options.camera.mode = CameraOptions::Mode::Follow;
    options.camera.smoothing = smoothing;
    options.camera.overview = overview;
    return options;
}

// Why the head stands outside the frame's middle four fifths, empty when it does not
// or when the frame stands against the picture's edge on that axis.
QString outOfSafeArea(const Shot &shot, const QPointF &picturedHead, const QSize &picture)
{
    const QRectF shown = shot.shown(shotSize);
    const QPointF head = shot.toFrame(shotSize).map(picturedHead);
    const bool againstX = qFuzzyCompare(shown.left() + 1, 1) || qFuzzyCompare(shown.right(), picture.width());
    const bool againstY = qFuzzyCompare(shown.top() + 1, 1) || qFuzzyCompare(shown.bottom(), picture.height());
    if (!againstX && (head.x() < 0.1 * shotSize.width() - 1e-6 || head.x() > 0.9 * shotSize.width() + 1e-6))
        return QStringLiteral("x %1").arg(head.x());
    if (!againstY && (head.y() < 0.1 * shotSize.height() - 1e-6 || head.y() > 0.9 * shotSize.height() + 1e-6))
        return QStringLiteral("y %1").arg(head.y());
    return QString();
}

// A journey of legs: each point's leg, and the pause after each leg in seconds.
FramePlan journeyOf(const QList<QPoint> &points, const QList<int> &legOf, const QList<double> &pauses,
                    const AnimationOptions &options, qint64 framesPerPoint)
{
    QList<RoutePoint> routePoints;
    for (int i = 0; i < points.size(); ++i) {
        RoutePoint point = RoutePoint::at(QPointF(points[i] * 15), 6, Qt::red);
        point.leg = legOf[i];
        routePoints << point;
    }
    QList<RouteSegment> segments;
    for (int i = 1; i < routePoints.size(); ++i)
        segments << RouteSegment::between(routePoints[i - 1], routePoints[i]);
    QList<RouteLeg> legs;
    for (double pause : pauses)
        legs << RouteLeg{pause, RouteLeg::Vehicle::None};
    return FramePlan(segments.first().from, segments, options, framesPerPoint, {}, legs);
}

int brightness(QRgb pixel)
{
    return qRed(pixel) + qGreen(pixel) + qBlue(pixel);
}

// Why a frame of that size shows what lies beyond the map on an axis where the map could
// fill it, or shows a map narrower than the frame off its centre; empty when it does not.
QString beyondTheMap(const Shot &shot, const QSize &frame, const QSize &map)
{
    const QRectF shown = shot.shown(frame);
    const auto axis = [](const char *name, double low, double high, double centre, double extent) {
        const double tolerance = 1e-6 * extent;
        if (high - low > extent + tolerance)
            return qAbs(centre - extent / 2) <= tolerance ? QString()
                                                          : QStringLiteral("%1: centre %2").arg(name).arg(centre);
        if (low < -tolerance || high > extent + tolerance)
            return QStringLiteral("%1: %2 to %3").arg(name).arg(low).arg(high);
        return QString();
    };
    const QString x = axis("x", shown.left(), shown.right(), shot.centre.x(), map.width());
    return x.isEmpty() ? axis("y", shown.top(), shown.bottom(), shot.centre.y(), map.height()) : x;
}

}

class TestCamera : public QObject
{
    Q_OBJECT

private slots:
    void routeView_data();
    void routeView();
    void mapKeepsEveryFrame();
    void everyOutputHasTheFrameSize_data();
    void everyOutputHasTheFrameSize();
    void wholePictureIsItsSmoothReduction();
    void panMovesByFractionsOfAPixel();
    void routeEdgesStaySharp_data();
    void routeEdgesStaySharp();
    void followKeepsTheHeadInSight_data();
    void followKeepsTheHeadInSight();
    void followMovesLikeADolly_data();
    void followMovesLikeADolly();
    void followBoundsItsAccelerationAtAnySpeed_data();
    void followBoundsItsAccelerationAtAnySpeed();
    void automaticZoomFollowsThePace();
    void overviewMovesInAndBackOut();
    void followRendersTheSameTwice_data();
    void followRendersTheSameTwice();
    void longSegmentReachesTheFrameEdges();
    void pauseBetweenLegsTravelsToTheNextLeg();
    void framesStayOnTheMap_data();
    void framesStayOnTheMap();
};

void TestCamera::routeView_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("zoom");
    // Frames of 400 x 300: the route's bounds, a tenth more on each side, fitted.
    QTest::newRow("wide") << QList<QPointF>{{100, 100}, {300, 150}, {200, 120}} << QPointF(200, 125)
                          << 400 / 240.0;
    QTest::newRow("tall") << QList<QPointF>{{0, 0}, {10, 1000}} << QPointF(5, 500) << 300 / 1200.0;
    QTest::newRow("one point") << QList<QPointF>{{50, 60}} << QPointF(50, 60) << 1.0;
    QTest::newRow("one place") << QList<QPointF>{{50, 60}, {50, 60}} << QPointF(50, 60) << 1.0;
    QTest::newRow("flat: the width decides") << QList<QPointF>{{0, 10}, {1000, 10}} << QPointF(500, 10)
                                             << 400 / 1200.0;
    QTest::newRow("tiny: at most 8") << QList<QPointF>{{0, 0}, {2, 1}} << QPointF(1, 0.5) << 8.0;
    QTest::newRow("huge: at least 0.05") << QList<QPointF>{{0, 0}, {100000, 0}} << QPointF(50000, 0) << 0.05;
}

void TestCamera::routeView()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QPointF, centre);
    QFETCH(double, zoom);
    const Shot shot = CameraPath::routeView(std::vector<QPointF>(points.begin(), points.end()), QSize(400, 300));
    QCOMPARE(shot.centre, centre);
    QCOMPARE(shot.zoom, zoom);
}

void TestCamera::mapKeepsEveryFrame()
{
    // At the map's size the camera's other keys change nothing.
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.marker = AnimationOptions::Marker::Car;
    WindowDriver plain;
    plain.goWith(route, options, QImage(), "3");
    options.camera.mode = CameraOptions::Mode::Follow;
    options.camera.zoom = 3;
    options.camera.background = qRgb(255, 0, 0);
    WindowDriver map;
    map.goWith(route, options, QImage(), "3");
    const QStringList names = plain.sequenceFiles();
    QCOMPARE(names.size(), 6);
    QCOMPARE(map.sequenceFiles(), names);
    for (const QString &name : names)
        QCOMPARE(WindowDriver::contents(map.frame(name)), WindowDriver::contents(plain.frame(name)));
}

void TestCamera::everyOutputHasTheFrameSize_data()
{
    QTest::addColumn<Output::Kind>("output");
    QTest::addColumn<QSize>("stored");
    const QSize size(321, 181);
    QTest::newRow("bmp") << Output::Kind::Bmp << size;
    QTest::newRow("png") << Output::Kind::Png << size;
    QTest::newRow("overlay") << Output::Kind::Overlay << size;
    // H.264 in 4:2:0 takes even sides: the frame is padded by a pixel, as at the map's size.
    QTest::newRow("mp4") << Output::Kind::Mp4 << QSize(322, 182);
    QTest::newRow("mov") << Output::Kind::Mov << size;
}

void TestCamera::everyOutputHasTheFrameSize()
{
    QFETCH(Output::Kind, output);
    QFETCH(QSize, stored);
    WindowDriver driver;
    driver.goWith(route, framed(QSize(321, 181), output), QImage(), "2");
    QCOMPARE(driver.services.messages.size(), 0);
    const QStringList files = driver.sequenceFiles();
    if (Output::isVideo(output)) {
        QCOMPARE(files.size(), 1);
        const QJsonObject stream = WindowDriver::probe(driver.frame(files.first()));
        QCOMPARE(QSize(stream.value("width").toInt(), stream.value("height").toInt()), stored);
        QCOMPARE(stream.value("nb_read_frames").toString().toInt(), 6);
        return;
    }
    QCOMPARE(files.size(), 6);
    for (const QString &name : files)
        QCOMPARE(QImageReader(driver.frame(name)).size(), stored);
    if (output == Output::Kind::Overlay) {
        // The route alone: nothing of the picture or of the background shows.
        const QImage last(driver.frame(files.last()));
        QCOMPARE(qAlpha(last.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(last.pixel(160, 5)), 0);
    }
}

void TestCamera::wholePictureIsItsSmoothReduction()
{
    const QImage picture = landscape(QSize(1600, 1200));
    AnimationOptions options = framed(QSize(500, 300));
    options.camera.background = qRgb(10, 200, 30);
    WindowDriver driver;
    driver.goWith({QPoint(5, 5)}, options, picture);
    const QImage first = QImage(driver.frame("Seq0001.bmp")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(first.size(), QSize(500, 300));
    // Fitted by its height: 400 pixels wide, centred, the background on either side.
    QCOMPARE(first.pixel(49, 150), qRgb(10, 200, 30));
    QCOMPARE(first.pixel(450, 150), qRgb(10, 200, 30));
    const QImage shown = first.copy(50, 0, 400, 300);
    const QImage reference = picture.scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double measured = PictureDifference::psnr(shown, reference);
    QVERIFY2(measured > 35, qPrintable(QString::number(measured)));
}

void TestCamera::panMovesByFractionsOfAPixel()
{
    // A black half and a white half: moving the camera by a quarter of a pixel at a
    // time moves the edge by as much, never by whole pixels.
    QImage picture(64, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 0));
    PictureResampler resampler(picture);
    QImage frame(16, 8, QImage::Format_RGB32);
    for (int step = 0; step <= 4; ++step) {
        resampler.draw(frame, QPointF(32 + step / 4.0, 8), 1, qRgb(255, 0, 0));
        // Frame column 7 stands between picture columns 31 (black) and 32 (white), a
        // quarter of the way further at each step.
        const int edge = qRed(frame.pixel(7, 4));
        QVERIFY2(qAbs(edge - 255 * step / 4) <= 2, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(edge)));
        QCOMPARE(frame.pixel(0, 4), qRgb(0, 0, 0));
        QCOMPARE(frame.pixel(15, 4), qRgb(255, 255, 255));
    }
}

void TestCamera::routeEdgesStaySharp_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QString>("width");
    // Frames of 401 x 301: zooms just over 0.5 and 2, so that edges fall between pixels.
    QTest::newRow("zoom 0.5") << QSize(800, 600) << "20";
    QTest::newRow("zoom 2") << QSize(200, 150) << "6";
}

void TestCamera::routeEdgesStaySharp()
{
    QFETCH(QSize, pictureSize);
    QFETCH(QString, width);
    QImage picture(pictureSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    WindowDriver driver;
    driver.open();
    driver.setText(Control::WidthField, width);
    const int y = pictureSize.height() / 2;
    driver.goWith({QPoint(pictureSize.width() / 8, y), QPoint(pictureSize.width() * 7 / 8, y)},
                  framed(QSize(401, 301)), picture);
    const QImage last = QImage(driver.frame("Seq0002.bmp")).convertToFormat(QImage::Format_RGB32);
    const int column = 200;
    const int white = brightness(qRgb(255, 255, 255));
    const int line = brightness(last.pixel(column, 150));
    QVERIFY(white - line > 300);
    // Across each edge, coverage goes from under 10 % to over 90 % within one pixel.
    int between = 0, covered = 0;
    for (int row = 0; row < last.height(); ++row) {
        const double coverage = double(white - brightness(last.pixel(column, row))) / (white - line);
        if (coverage > 0.1 && coverage < 0.9)
            ++between;
        if (coverage >= 0.9)
            ++covered;
    }
    QVERIFY2(between <= 2, qPrintable(QString::number(between)));
    QVERIFY(covered >= 2);
}

void TestCamera::followKeepsTheHeadInSight_data()
{
    QTest::addColumn<double>("smoothing");
    QTest::addColumn<bool>("smoothGrowth");
    QTest::addColumn<int>("framesPerPoint");
    QTest::addColumn<double>("zoom");
    QTest::newRow("smoothed 1 s") << 1.0 << true << 200 << 1.0;
    QTest::newRow("smoothed 10 s") << 10.0 << true << 200 << 1.0;
    QTest::newRow("not smoothed") << 0.0 << true << 200 << 1.0;
    QTest::newRow("fast head: cuts") << 1.0 << true << 6 << 1.0;
    QTest::newRow("growth by points: cuts") << 1.0 << false << 10 << 1.0;
    QTest::newRow("zoomed in") << 2.0 << true << 200 << 4.0;
    QTest::newRow("zoomed out: the map's edges") << 2.0 << true << 200 << 0.1;
}

void TestCamera::followKeepsTheHeadInSight()
{
    QFETCH(double, smoothing);
    QFETCH(bool, smoothGrowth);
    QFETCH(int, framesPerPoint);
    QFETCH(double, zoom);
    AnimationOptions options = following(smoothing);
    if (!smoothGrowth)
        options.growth = AnimationOptions::Growth::Points;
    options.camera.zoom = zoom;
    options.holdStart = options.holdEnd = 5;
    const FramePlan plan = planOf(zigzag, options, framesPerPoint);
    const CameraPath path(plan, bigMap, options.camera, options.fps);
    const QRectF picture(QPointF(0, 0), QSizeF(bigMap));
    for (qint64 i = 0; i < plan.count(); ++i) {
        const Shot &shot = path.shot(i);
        QCOMPARE(shot.zoom, zoom);
        const QRectF shown = shot.shown(shotSize);
        // Never beyond the map, which covers the frame at these zooms...
        QVERIFY2(picture.contains(shown) || shown.width() > picture.width() || shown.height() > picture.height(),
                 qPrintable(QStringLiteral("frame %1").arg(i)));
        // ... and the head a tenth of the frame or more from each edge, unless the camera
        // stands against the map's edge.
        const QString out = outOfSafeArea(shot, plan.frame(i).head, bigMap);
        QVERIFY2(out.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(out)));
        const QPointF head = shot.toFrame(shotSize).map(plan.frame(i).head);
        if (smoothing == 0 && picture.adjusted(1, 1, -1, -1).contains(shown))
            QVERIFY(qAbs(head.x() - 320) < 1e-6 && qAbs(head.y() - 180) < 1e-6);
    }
}

void TestCamera::followMovesLikeADolly_data()
{
    QTest::addColumn<double>("smoothing");
    // 200 frames a leg: the head moves 11 pixels a frame, under 2 % of the frame's width.
    QTest::newRow("1 s") << 1.0;
    QTest::newRow("3 s") << 3.0;
    QTest::newRow("10 s") << 10.0;
}

void TestCamera::followMovesLikeADolly()
{
    QFETCH(double, smoothing);
    AnimationOptions options = following(smoothing);
    options.holdStart = options.holdEnd = 10;
    const FramePlan plan = planOf(zigzag, options, 200);
    const CameraPath path(plan, bigMap, options.camera, options.fps);
    // Its speed changes gradually, at the corners and where it starts and stops too.
    const double limit = 0.002 * shotSize.width();
    for (qint64 i = 1; i + 1 < plan.count(); ++i) {
        const QPointF change = path.shot(i + 1).centre - 2 * path.shot(i).centre + path.shot(i - 1).centre;
        QVERIFY2(qAbs(change.x()) < limit && qAbs(change.y()) < limit,
                 qPrintable(QStringLiteral("frame %1: %2, %3").arg(i).arg(change.x()).arg(change.y())));
    }
}

void TestCamera::followBoundsItsAccelerationAtAnySpeed_data()
{
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("legs");
    QTest::addColumn<QList<double>>("pauses");
    QTest::addColumn<int>("framesPerPoint");
    QTest::addColumn<double>("smoothing");
    // Frames 640 wide; the zigzag's legs are 2236 pixels long, each point's segment
    // growing in framesPerPoint frames from a start at rest.
    const QList<int> oneLeg = {0, 0, 0, 0, 0};
    QTest::newRow("1 % of the width a frame") << zigzag << oneLeg << QList<double>{0} << 349 << 1.0;
    QTest::newRow("2 %") << zigzag << oneLeg << QList<double>{0} << 175 << 1.0;
    QTest::newRow("4 %") << zigzag << oneLeg << QList<double>{0} << 89 << 1.0;
    QTest::newRow("4 %, smoothed 3 s") << zigzag << oneLeg << QList<double>{0} << 89 << 3.0;
    QTest::newRow("10 %") << zigzag << oneLeg << QList<double>{0} << 35 << 1.0;
    QTest::newRow("a U-turn at 4 %") << QList<QPoint>{{500, 3000}, {3000, 3000}, {500, 3000}} << QList<int>{0, 0, 0}
                                     << QList<double>{0} << 100 << 1.0;
    // The head stops for a second where the first leg ends, and sets off again.
    QTest::newRow("a leg that stops") << QList<QPoint>{{500, 3000}, {3000, 3000}, {3000, 3000}, {3000, 5500}}
                                      << QList<int>{0, 0, 1, 1} << QList<double>{1, 0} << 100 << 1.0;
}

void TestCamera::followBoundsItsAccelerationAtAnySpeed()
{
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, legs);
    QFETCH(QList<double>, pauses);
    QFETCH(int, framesPerPoint);
    QFETCH(double, smoothing);
    AnimationOptions options = following(smoothing);
    options.holdStart = options.holdEnd = 5;
    const FramePlan plan = journeyOf(points, legs, pauses, options, framesPerPoint);
    const CameraPath path(plan, bigMap, options.camera, options.fps);
    // The head's largest change of velocity, from rest and back to rest, and its speed.
    double velocityChange = 0, fastest = 0;
    for (qint64 i = 1; i + 1 < plan.count(); ++i) {
        const QPointF before = plan.frame(i).head - plan.frame(i - 1).head;
        const QPointF after = plan.frame(i + 1).head - plan.frame(i).head;
        velocityChange = std::max(velocityChange, std::hypot(after.x() - before.x(), after.y() - before.y()));
        fastest = std::max(fastest, std::hypot(after.x(), after.y()));
    }
    const double width = shotSize.width();
    double limit = 0.002 * width;
    if (fastest > 0.02 * width)
        limit += 2 * velocityChange / (smoothing * options.fps);
    // Every frame, the first and the last included: the camera stands still before and after.
    for (qint64 i = 0; i < plan.count(); ++i) {
        const QPointF change = path.shot(i + 1).centre - 2 * path.shot(i).centre + path.shot(i - 1).centre;
        QVERIFY2(qAbs(change.x()) < limit && qAbs(change.y()) < limit,
                 qPrintable(QStringLiteral("frame %1: %2, %3 over %4").arg(i).arg(change.x()).arg(change.y()).arg(limit)));
        const QString out = outOfSafeArea(path.shot(i), plan.frame(i).head, bigMap);
        QVERIFY2(out.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(out)));
    }
}

void TestCamera::automaticZoomFollowsThePace()
{
    // A walk of 2 pixels a frame, a flight of 16 and a walk again, each 250 frames:
    // at 0.25 frame widths a second, the walks close at the zoom's top, 2, the
    // flight far, at 640 * 0.25 / (25 * 16) = 0.4.
    AnimationOptions options = following(1, true);
    options.pace = AnimationOptions::Pace::Segment;
    options.camera.automaticZoom = true;
    options.camera.ease = 1;
    const FramePlan plan = planOf({{800, 3000}, {1300, 3000}, {5300, 3000}, {5300, 3500}}, options, 250);
    const CameraPath path(plan, bigMap, options.camera, options.fps);
    const qint64 start = plan.animationStart(), end = start + plan.animationCount();
    QCOMPARE(plan.animationCount(), qint64(750));
    const double screenSpeed = options.camera.autoZoom.screenSpeed;
    const double perFrame = std::exp2(1.0 / options.fps) * (1 + 1e-9);
    for (qint64 i = start - 1; i < end; ++i) {
        const double zoom = path.shot(i).zoom;
        // Within its range, changing by at most a factor of 2 a second, smoothly...
        QVERIFY(zoom >= 0.1 - 1e-9 && zoom <= 2 + 1e-9);
        const double ratio = path.shot(i + 1).zoom / zoom;
        QVERIFY2(ratio <= perFrame && ratio >= 1 / perFrame, qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(ratio)));
        // ... the head crossing the frame at most at the speed asked.
        const QPointF step = plan.frame(i + 1).head - plan.frame(i).head;
        const double onFrame = std::hypot(step.x(), step.y()) * zoom * options.fps / shotSize.width();
        QVERIFY2(onFrame <= screenSpeed + 1e-6, qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(onFrame)));
        QVERIFY(outOfSafeArea(path.shot(i), plan.frame(i).head, bigMap).isEmpty());
    }
    QCOMPARE(path.shot(start + 100).zoom, 2.0);
    QVERIFY(qAbs(path.shot(start + 400).zoom - 0.4) < 0.005);
    QCOMPARE(path.shot(end - 30).zoom, 2.0);
    // Within each steady stretch it never moves in and then out again.
    for (qint64 stretch = 0; stretch < 3; ++stretch) {
        bool movedIn = false;
        for (qint64 i = start + stretch * 250 + 1; i < start + (stretch + 1) * 250; ++i) {
            const double ratio = path.shot(i).zoom / path.shot(i - 1).zoom;
            QVERIFY2(!movedIn || ratio >= 1 - 1e-9, qPrintable(QStringLiteral("frame %1").arg(i)));
            movedIn = movedIn || ratio > 1 + 1e-9;
        }
    }
    // The overview's moves start and end on the planned zoom.
    const Shot overview = CameraPath::routeView(plan.ends(), shotSize);
    QCOMPARE(path.shot(0).zoom, overview.zoom);
    QCOMPARE(path.shot(plan.count() - 1).zoom, overview.zoom);
    for (qint64 i = 1; i < start; ++i)
        QVERIFY(path.shot(i).zoom >= path.shot(i - 1).zoom);
    for (qint64 i = end; i < plan.count(); ++i)
        QVERIFY(path.shot(i).zoom <= path.shot(i - 1).zoom);
}

void TestCamera::overviewMovesInAndBackOut()
{
    AnimationOptions options = following(1, true);
    options.camera.ease = 1;
    options.holdStart = 3;
    options.holdEnd = 4;
    const FramePlan plan = planOf(zigzag, options, 200);
    QCOMPARE(plan.count(), 3 + 25 + 800 + 25 + 4);
    QCOMPARE(plan.animationStart(), 3 + 25);
    const CameraPath path(plan, bigMap, options.camera, options.fps);
    // The zigzag's view, 8533 pixels wide, closer so as to stay on the map, 8000 wide.
    const Shot overview = CameraPath::routeViewOn(plan.ends(), bigMap, shotSize);
    QCOMPARE(overview.shown(shotSize), QRectF(0, 250, 8000, 4500));
    // The holds and the moves' ends show it (the moves' zoom to the last bits).
    const qint64 n = plan.count();
    for (qint64 i : QList<qint64>{0, 1, 2, 3, n - 5, n - 4, n - 3, n - 2, n - 1}) {
        QCOMPARE(path.shot(i).centre, overview.centre);
        QCOMPARE(path.shot(i).zoom, overview.zoom);
    }
    // In at the start, the head waiting at point 0 and in sight; out at the end.
    for (qint64 i = 1; i < plan.animationStart(); ++i) {
        QVERIFY(path.shot(i).zoom >= path.shot(i - 1).zoom);
        QCOMPARE(plan.frame(i).head, plan.ends().front());
        QVERIFY(QRectF(QPointF(0, 0), QSizeF(shotSize)).contains(path.shot(i).toFrame(shotSize).map(plan.frame(i).head)));
    }
    QCOMPARE(path.shot(plan.animationStart()).zoom, 1.0);
    const qint64 out = plan.animationStart() + plan.animationCount();
    for (qint64 i = out; i < plan.count(); ++i)
        QVERIFY(path.shot(i).zoom <= path.shot(i - 1).zoom);
    QCOMPARE(path.shot(out - 1).zoom, 1.0);
}

void TestCamera::followRendersTheSameTwice_data()
{
    QTest::addColumn<bool>("automaticZoom");
    QTest::newRow("fixed zoom") << false;
    QTest::newRow("automatic zoom") << true;
}

void TestCamera::followRendersTheSameTwice()
{
    QFETCH(bool, automaticZoom);
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.marker = AnimationOptions::Marker::Car;
    options.camera.size = QSize(160, 90);
    options.camera.mode = CameraOptions::Mode::Follow;
    options.camera.zoom = 1.7;
    options.camera.automaticZoom = automaticZoom;
    options.camera.ease = 0.2;
    QList<QStringList> files;
    QList<QByteArray> contents;
    for (int run = 0; run < 2; ++run) {
        WindowDriver driver;
        driver.goWith(route, options, QImage(), "6");
        files << driver.sequenceFiles();
        QByteArray all;
        for (const QString &name : files.last())
            all += WindowDriver::contents(driver.frame(name));
        contents << all;
    }
    // 2 segments of 6 frames and twice 5 frames of the camera's moves.
    QCOMPARE(files[0].size(), 12 + 10);
    QCOMPARE(files[1], files[0]);
    QVERIFY(contents[1] == contents[0]);
}

void TestCamera::longSegmentReachesTheFrameEdges()
{
    // A segment 6900 pixels long seen in a frame 160 wide: drawn to the frame's edge,
    // with no end of it showing there.
    AnimationOptions options = following(0);
    options.camera.size = QSize(160, 90);
    options.growth = AnimationOptions::Growth::Points;
    const FramePlan plan = planOf({{100, 3000}, {7000, 3000}, {7000, 4000}}, options, 1);
    QImage picture(bigMap, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const CameraPath path(plan, bigMap, options.camera, options.fps);
    ShotRenderer shots(picture, plan, path, options.camera);
    // Frame 1: the first segment whole, the camera centred on its end.
    shots.render(1);
    const QImage &frame = shots.frame();
    QCOMPARE(path.shot(1).toFrame(frame.size()).map(QPointF(7000, 3000)), QPointF(80, 45));
    for (int x = 0; x < 76; ++x)
        QCOMPARE(frame.pixel(x, 45), qRgb(255, 0, 0));
    QCOMPARE(frame.pixel(0, 30), qRgb(255, 255, 255));
    QCOMPARE(frame.pixel(120, 45), qRgb(255, 255, 255));
}

void TestCamera::pauseBetweenLegsTravelsToTheNextLeg()
{
    // Two legs 5000 pixels apart with a pause of 2 s between them: the camera travels
    // during the pause, in steps well under the frame's width, and stands on the next
    // leg's start when it begins, instead of cutting there.
    const AnimationOptions options = following(1);
    const auto point = [](int x, int y, int leg) {
        RoutePoint p = RoutePoint::at(QPointF(x * 15, y * 15), 6, Qt::red);
        p.leg = leg;
        return p;
    };
    const QList<RoutePoint> points = {point(500, 3000, 0), point(1500, 3000, 0), point(6500, 3000, 1),
                                      point(7500, 3000, 1)};
    QList<RouteSegment> segments;
    for (int i = 1; i < points.size(); ++i)
        segments << RouteSegment::between(points[i - 1], points[i]);
    const QList<RouteLeg> legs = {{2, RouteLeg::Vehicle::None}, {0, RouteLeg::Vehicle::None}};
    const FramePlan plan(segments.first().from, segments, options, 40, {}, legs);
    QCOMPARE(plan.pauses().size(), size_t(1));
    const FramePlan::Pause pause = plan.pauses().front();
    QCOMPARE(pause.count, qint64(50));
    const CameraPath path(plan, bigMap, options.camera, options.fps);

    double largestStep = 0;
    for (qint64 k = plan.animationStart(); k < plan.animationStart() + plan.animationCount(); ++k)
        largestStep = std::max(largestStep, std::abs(path.shot(k).centre.x() - path.shot(k - 1).centre.x()));
    QVERIFY2(largestStep < shotSize.width() / 4.0, qPrintable(QString::number(largestStep)));
    const qint64 nextLeg = plan.animationStart() + pause.first + pause.count;
    const QRectF shown = path.shot(nextLeg).shown(shotSize);
    QVERIFY(shown.contains(plan.frame(nextLeg).head));
    // While it travels, the drawn head waits where the first leg ends.
    QCOMPARE(plan.frame(nextLeg - 1).head, QPointF(1500, 3000));
}

void TestCamera::framesStayOnTheMap_data()
{
    QTest::addColumn<QSize>("map");
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<bool>("automaticZoom");
    QTest::addColumn<CameraOptions::Mode>("mode");
    // Whether the map can fill every frame while the overview shows the whole route.
    QTest::addColumn<bool>("filled");
    // Frames of 320 x 180; the automatic zoom's farthest, 0.1, shows 3200 x 1800.
    const QSize map(2000, 1500);
    // A walk of 2 pixels a frame along the map's bottom edge, a flight of 36 and a walk.
    const QList<QPoint> flight = {{100, 1450}, {200, 1450}, {1900, 1450}, {1900, 1350}};
    QTest::newRow("automatic zoom, a flight by the edge")
            << map << flight << true << CameraOptions::Mode::Follow << true;
    // The route's view with its margin reaches 250 pixels beyond the right edge.
    const QList<QPoint> byTheEdge = {{1700, 500}, {1950, 700}, {1750, 900}};
    QTest::newRow("overview by the edge") << map << byTheEdge << false << CameraOptions::Mode::Follow << true;
    QTest::newRow("the route's view by the edge") << map << byTheEdge << false << CameraOptions::Mode::Route << true;
    // The map cannot fill the frame without cutting the route: the view keeps its
    // margin, the map centred in it.
    QTest::newRow("a route the map's height")
            << map << QList<QPoint>{{1000, 20}, {1100, 1480}} << true << CameraOptions::Mode::Follow << false;
    // Narrower than the frame even at the closest zoom, 2.
    QTest::newRow("a small map") << QSize(100, 80) << QList<QPoint>{{10, 10}, {90, 70}} << true
                                 << CameraOptions::Mode::Follow << false;
}

void TestCamera::framesStayOnTheMap()
{
    // Every frame, the overview's and its moves included, shows only the map where the
    // map can fill it, the head crossing the frame faster than asked rather than the
    // zoom pulling back past the map; a map too small is centred; the overview shows
    // the whole route.
    QFETCH(QSize, map);
    QFETCH(QList<QPoint>, points);
    QFETCH(bool, automaticZoom);
    QFETCH(CameraOptions::Mode, mode);
    QFETCH(bool, filled);
    AnimationOptions options = following(1, true);
    options.pace = AnimationOptions::Pace::Segment;
    options.camera.size = QSize(320, 180);
    options.camera.mode = mode;
    options.camera.automaticZoom = automaticZoom;
    options.camera.ease = 1;
    options.camera.background = qRgb(255, 0, 255);
    const FramePlan plan = planOf(points, options, 50);
    QImage picture = landscape(map);
    const CameraPath path(plan, map, options.camera, options.fps);
    const double covering = std::max(320.0 / map.width(), 180.0 / map.height());
    const double closest = std::min(covering, options.camera.autoZoom.high);
    ShotRenderer shots(picture, plan, path, options.camera);
    for (qint64 i = 0; i < plan.count(); ++i) {
        const Shot &shot = path.shot(i);
        const QString beyond = beyondTheMap(shot, options.camera.size, map);
        QVERIFY2(beyond.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(beyond)));
        const bool followed = i >= plan.animationStart() && i < plan.animationStart() + plan.animationCount();
        if (automaticZoom && followed)
            QVERIFY2(shot.zoom >= closest * (1 - 1e-9), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(shot.zoom)));
        if (!filled)
            continue;
        shots.render(i);
        const QImage &frame = shots.frame();
        for (int y = 0; y < frame.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x)
                QVERIFY2((line[x] & 0xffffff) != 0xff00ff, qPrintable(QStringLiteral("frame %1 at %2, %3").arg(i).arg(x).arg(y)));
        }
    }
    const QRectF overview = path.shot(0).shown(options.camera.size).adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
    for (const QPointF &point : plan.ends())
        QVERIFY(overview.contains(point));
}

QTEST_MAIN(TestCamera)
#include "tst_camera.moc"
