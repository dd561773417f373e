// What runs at the head of each leg's line: which way each vehicle faces, its size
// whatever the camera's zoom, ours at a size of their own, the user's own picture, and
// the legs without one.
#include "PictureDifference.h"
#include "app/RouteDocument.h"
#include "platform/Canvas.h"
#include "route/Recovery.h"
#include "route/Route.h"
#include "route/RouteFile.h"
#include "sequence/CameraPath.h"
#include "sequence/FramePlan.h"
#include "sequence/FrameRenderer.h"
#include "sequence/ShotRenderer.h"
#include "sequence/VehicleMarker.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

Q_DECLARE_METATYPE(RouteLeg::Vehicle)
Q_DECLARE_METATYPE(VehicleMarker::Facing)

namespace {

const QColor paper(255, 255, 255);

QImage blank(QSize size, const QColor &ground = paper)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

// A picture 60 x 30 whose left half is opaque red and right half fully transparent.
QImage halfRed()
{
    QImage picture(60, 30, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x)
            picture.setPixelColor(x, y, Qt::red);
    }
    return picture;
}

RouteLeg legWith(RouteLeg::Vehicle vehicle, int size = 0)
{
    RouteLeg leg;
    leg.vehicle = vehicle;
    leg.vehicleSize = size;
    if (vehicle == RouteLeg::Vehicle::Picture) {
        leg.vehiclePicture = QStringLiteral("/nowhere/half-red.png");
        leg.vehicleSize = size > 0 ? size : 40;
        leg.vehicleImage = halfRed();
    }
    return leg;
}

// A marker whose nose (the left tenth, centred on the middle row) is green and whose
// underside (the bottom tenth) is blue, so that its way and its up can be read back;
// facing right when mirrored.
QImage arrowMarker(bool facesLeft)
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
    return facesLeft ? marker : marker.mirrored(true, false);
}

// Centre of the pixels where one channel clearly dominates; (-1, -1) for none.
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

// Where two pictures of the same size differ.
QRect differing(const QImage &a, const QImage &b)
{
    QRect differs;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                differs |= QRect(x, y, 1, 1);
        }
    }
    return differs;
}

// The legs of a route file of one leg whose vehicle is as given.
QList<RouteLeg> legsWithVehicle(const QByteArray &vehicle)
{
    const QByteArray text = R"({"format": "corvelin-trajet", "version": 2, "legs": [{"points": [], "vehicle": )" + vehicle
            + "}]}";
    QString problem;
    const auto route = RouteFile::fromJson(text, QString(), &problem);
    if (!route)
        qFatal("%s", qPrintable(problem));
    return route->legs;
}

// A journey on a blank map, one leg per list of points, each leg's vehicle as given.
struct Journey
{
    Journey(const QList<QList<QPoint>> &legPoints, const QList<RouteLeg> &legList, const QImage &map = blank(QSize(400, 300)))
        : legs(legList)
        , canvas(map)
        , route(points, canvas, &legs)
    {
        for (int leg = 0; leg < legPoints.size(); ++leg) {
            for (const QPoint &at : legPoints[leg]) {
                RoutePoint point = RoutePoint::at(QPointF(at * 15), 4, Qt::black);
                point.leg = leg;
                route.addPoint(point);
            }
        }
        canvas.clear();
    }

    FramePlan plan(const AnimationOptions &options = smooth()) const
    {
        return FramePlan(route.origin(), route.segments(), options, 4, QList<qint64>(), route.legs());
    }

    static AnimationOptions smooth()
    {
        AnimationOptions options;
        options.growth = AnimationOptions::Growth::Smooth;
        return options;
    }

    QList<RouteLeg> legs;
    QList<RoutePoint> points;
    Canvas canvas;
    Route route;
};

// The frames of a plan at the map's size.
QList<QImage> framesOf(Journey &journey, const FramePlan &plan)
{
    QList<QImage> frames;
    FrameRenderer renderer(journey.canvas, plan);
    for (qint64 k = 0; k < plan.count(); ++k) {
        renderer.render(plan.frame(k));
        frames << renderer.frame().copy();
    }
    return frames;
}

}

class TestVehicles : public QObject
{
    Q_OBJECT

private slots:
    void eachVehicleFacesItsWay_data();
    void eachVehicleFacesItsWay();
    void noseAndUpsideFollowTheRule_data();
    void noseAndUpsideFollowTheRule();
    void sameSizeAtAnyZoom_data();
    void sameSizeAtAnyZoom();
    void ourVehiclesAtASizeOfTheirOwn_data();
    void ourVehiclesAtASizeOfTheirOwn();
    void ourVehicleByItsNameAsBefore();
    void userPictureAtItsSizeWithItsTransparency();
    void pictureChosenForALegIsDecodedThen();
    void eachFrameShowsItsLegsVehicle();
    void recoveryKeepsTheRouteWithoutALostPicture();
};

void TestVehicles::eachVehicleFacesItsWay_data()
{
    QTest::addColumn<RouteLeg::Vehicle>("vehicle");
    QTest::addColumn<double>("heading");
    // How the picture as drawn is shown: mirrored or not, then turned clockwise.
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<double>("turn");

    using Vehicle = RouteLeg::Vehicle;
    struct Way { const char *name; double heading; };
    const Way ways[] = {{"right", 0}, {"left", 180}, {"up", -90}, {"down", 90}, {"up right", -30}, {"down left", 150}};
    // Side views, drawn facing left: mirrored unless going left, tilted by the slope;
    // straight up or down they face right, nose up or down.
    const std::pair<bool, double> side[] = {{true, 0}, {false, 0}, {true, -90}, {true, 90}, {true, -30}, {false, -30}};
    // The plane, from above, drawn nose left: turned fully, never mirrored.
    const std::pair<bool, double> above[] = {{false, 180}, {false, 0}, {false, 90}, {false, -90}, {false, 150}, {false, -30}};
    // The walker, drawn facing left, and the user's picture, as drawn facing right:
    // upright, mirrored only.
    const std::pair<bool, double> walker[] = {{true, 0}, {false, 0}, {true, 0}, {true, 0}, {true, 0}, {false, 0}};
    const std::pair<bool, double> picture[] = {{false, 0}, {true, 0}, {false, 0}, {false, 0}, {false, 0}, {true, 0}};
    const std::tuple<const char *, Vehicle, const std::pair<bool, double> *> rules[] = {
            {"car", Vehicle::Car, side},      {"train", Vehicle::Train, side},   {"boat", Vehicle::Boat, side},
            {"bike", Vehicle::Bike, side},    {"plane", Vehicle::Plane, above},  {"walk", Vehicle::Walk, walker},
            {"picture", Vehicle::Picture, picture}};
    for (const auto &[name, vehicle, shown] : rules) {
        for (int i = 0; i < 6; ++i)
            QTest::addRow("%s %s", name, ways[i].name) << vehicle << ways[i].heading << shown[i].first << shown[i].second;
    }
}

// Each vehicle drawn at a heading is its picture mirrored and turned as its kind asks.
void TestVehicles::eachVehicleFacesItsWay()
{
    QFETCH(RouteLeg::Vehicle, vehicle);
    QFETCH(double, heading);
    QFETCH(bool, mirrored);
    QFETCH(double, turn);
    const auto marker = VehicleMarker::of(legWith(vehicle));
    QVERIFY(marker);
    const QPointF head(80, 80);
    QImage drawn = blank(QSize(160, 160));
    {
        QPainter painter(&drawn);
        marker->draw(painter, head, heading);
    }
    QImage expected = blank(QSize(160, 160));
    {
        QPainter painter(&expected);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(head);
        painter.rotate(turn);
        painter.scale(mirrored ? -1 : 1, 1);
        const QImage &picture = marker->picture();
        painter.drawImage(QRectF(QPointF(-picture.width() / 2.0, -picture.height() / 2.0), picture.size()), picture);
    }
    const double psnr = PictureDifference::psnr(drawn, expected);
    QVERIFY2(psnr > 40, qPrintable(QString::number(psnr)));
    QVERIFY(marker->area(head, heading).contains(differing(drawn, blank(drawn.size()))));
}

void TestVehicles::noseAndUpsideFollowTheRule_data()
{
    QTest::addColumn<VehicleMarker::Facing>("facing");
    QTest::addColumn<bool>("facesLeft");
    QTest::addColumn<double>("heading");
    using Facing = VehicleMarker::Facing;
    const std::tuple<const char *, Facing, bool> kinds[] = {{"side", Facing::Side, true},
                                                            {"above", Facing::Above, true},
                                                            {"upright", Facing::Upright, true},
                                                            {"upright facing right", Facing::Upright, false}};
    for (const auto &[name, facing, facesLeft] : kinds) {
        for (double heading : {0.0, 30.0, 90.0, 150.0, 180.0, -150.0, -90.0, -30.0})
            QTest::addRow("%s, %g degrees", name, heading) << facing << facesLeft << heading;
    }
}

// Read back from the picture drawn: the nose points the way (upright ones only left or
// right), and only a plane seen from above may show its underside up.
void TestVehicles::noseAndUpsideFollowTheRule()
{
    QFETCH(VehicleMarker::Facing, facing);
    QFETCH(bool, facesLeft);
    QFETCH(double, heading);
    const VehicleMarker marker(arrowMarker(facesLeft), facing, facesLeft);
    const QPointF head(60, 60);
    QImage image = blank(QSize(120, 120));
    {
        QPainter painter(&image);
        marker.draw(painter, head, heading);
    }
    const QPointF nose = centreOf(image, 1);
    const QPointF underside = centreOf(image, 2);
    const bool goesLeft = std::cos(heading * M_PI / 180) < 0;
    const double way = facing == VehicleMarker::Facing::Upright ? (goesLeft ? 180 : 0) : heading;
    const double off = std::remainder(-QLineF(head, nose).angle() - way, 360.0);
    QVERIFY2(std::abs(off) < 5, qPrintable(QString::number(off)));
    if (facing != VehicleMarker::Facing::Above)
        QVERIFY2(underside.y() - head.y() > -1, qPrintable(QString::number(underside.y())));
    QVERIFY(marker.area(head, heading).contains(QRect(QPoint(40, 40), QPoint(80, 80))));
}

void TestVehicles::sameSizeAtAnyZoom_data()
{
    QTest::addColumn<RouteLeg::Vehicle>("vehicle");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("zoom");
    for (double zoom : {0.5, 2.0}) {
        QTest::addRow("car at %g", zoom) << RouteLeg::Vehicle::Car << 0 << zoom;
        QTest::addRow("plane at %g", zoom) << RouteLeg::Vehicle::Plane << 0 << zoom;
        QTest::addRow("picture at %g", zoom) << RouteLeg::Vehicle::Picture << 40 << zoom;
        QTest::addRow("car of size 96 at %g", zoom) << RouteLeg::Vehicle::Car << 96 << zoom;
    }
}

// Through a camera zoomed in or out, the vehicle covers the frame pixels it covers on a
// frame of the map's size.
void TestVehicles::sameSizeAtAnyZoom()
{
    QFETCH(RouteLeg::Vehicle, vehicle);
    QFETCH(int, size);
    QFETCH(double, zoom);
    const QList<QList<QPoint>> points{{{100, 150}, {300, 150}}};
    // Coloured, so that the vehicles' white edges show.
    const QImage map = blank(QSize(400, 300), QColor(90, 140, 90));
    Journey with(points, {legWith(vehicle, size)}, map);
    Journey without(points, {legWith(RouteLeg::Vehicle::None)}, map);
    const FramePlan withPlan = with.plan();
    const FramePlan withoutPlan = without.plan();
    const qint64 middle = withPlan.count() / 2;

    const QRect onMap = differing(framesOf(with, withPlan).at(middle), framesOf(without, withoutPlan).at(middle));
    QVERIFY(!onMap.isEmpty());

    AnimationOptions options = Journey::smooth();
    options.camera.size = QSize(320, 240);
    options.camera.mode = CameraOptions::Mode::Follow;
    options.camera.zoom = zoom;
    const CameraPath withPath(withPlan, map.size(), options.camera, options.fps);
    const CameraPath withoutPath(withoutPlan, map.size(), options.camera, options.fps);
    QCOMPARE(withPath.shot(middle).zoom, zoom);
    ShotRenderer withShots(map, withPlan, withPath, options.camera);
    ShotRenderer withoutShots(map, withoutPlan, withoutPath, options.camera);
    withShots.render(middle);
    withoutShots.render(middle);
    const QRect inShot = differing(withShots.frame(), withoutShots.frame());
    // The line under it grows with the zoom: the vehicle's size is the box's height,
    // across the line, and its width where the line does not reach past it.
    QVERIFY2(std::abs(inShot.height() - onMap.height()) <= 1 && std::abs(inShot.width() - onMap.width()) <= 1,
             qPrintable(QStringLiteral("%1 x %2 on the map, %3 x %4 in the shot")
                                .arg(onMap.width()).arg(onMap.height()).arg(inShot.width()).arg(inShot.height())));
}

void TestVehicles::ourVehiclesAtASizeOfTheirOwn_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("size");
    QTest::newRow("car at 64") << QByteArray("car") << 64;
    QTest::newRow("car at 128") << QByteArray("car") << 128;
    // Taller than wide: the size is its height.
    QTest::newRow("walker at 88") << QByteArray("walk") << 88;
    QTest::newRow("plane at the least") << QByteArray("plane") << int(RouteLeg::minVehicleSize);
}

// One of ours at a size of its own in a route file runs with its longer side at that
// size, in frame pixels: what a frame shows of it is what it shows at its own size,
// scaled, its shape kept.
void TestVehicles::ourVehiclesAtASizeOfTheirOwn()
{
    QFETCH(QByteArray, name);
    QFETCH(int, size);
    const RouteLeg own = legsWithVehicle('"' + name + '"').first();
    const RouteLeg sized =
            legsWithVehicle(R"({"builtIn": ")" + name + R"(", "size": )" + QByteArray::number(size) + "}").first();
    QCOMPARE(sized.vehicle, own.vehicle);
    QCOMPARE(sized.vehicleSize, size);
    const QSize picture = VehicleMarker::of(sized)->picture().size();
    QCOMPARE(std::max(picture.width(), picture.height()), size);

    // The first frame: the head at the start, heading right.
    const QImage map = blank(QSize(400, 300), QColor(90, 140, 90));
    const auto covered = [&map](const RouteLeg &leg) {
        const QList<QList<QPoint>> points{{{200, 150}, {380, 150}}};
        Journey with(points, {leg}, map);
        Journey without(points, {legWith(RouteLeg::Vehicle::None)}, map);
        return differing(framesOf(with, with.plan()).constFirst(), framesOf(without, without.plan()).constFirst()).size();
    };
    const QSize atOwn = covered(own);
    const QSize atSize = covered(sized);
    const double scale = double(size) / VehicleMarker::longerSide(own);
    // Within a pixel and a twentieth: the edges' shading does not scale.
    const auto near = [scale](int shown, int own) { return std::abs(shown - own * scale) <= 1 + shown / 20.0; };
    QVERIFY2(near(atSize.width(), atOwn.width()) && near(atSize.height(), atOwn.height()),
             qPrintable(QStringLiteral("%1 x %2 at its own size, %3 x %4 at %5")
                                .arg(atOwn.width()).arg(atOwn.height()).arg(atSize.width()).arg(atSize.height()).arg(size)));
}

// A route file's vehicle by its name alone draws the very frame it drew before ours had
// sizes (tests/reference/car.png, made then).
void TestVehicles::ourVehicleByItsNameAsBefore()
{
    const QImage before(QStringLiteral(CORVELIN_SOURCE_DIR "/tests/reference/car.png"));
    QCOMPARE(before.size(), QSize(160, 80));
    Journey journey({{{20, 40}, {140, 40}}}, legsWithVehicle(R"("car")"), blank(before.size(), QColor(90, 140, 90)));
    const FramePlan plan = journey.plan();
    QCOMPARE(framesOf(journey, plan).at(plan.count() / 2), before.convertToFormat(QImage::Format_RGB32));
}

// A route file's picture of 60 x 30 at size 40 runs at 40 x 20, the map showing through
// its transparent half; it is read once for the legs that show it, and its file is not
// needed again to make the frames.
void TestVehicles::userPictureAtItsSizeWithItsTransparency()
{
    QTemporaryDir folder;
    QVERIFY(halfRed().save(folder.filePath(QStringLiteral("half-red.png"))));
    const QByteArray leg = R"({"points": [{"x": 100, "y": 150, "width": 4, "color": "#000000"}, {"x": 300, "y": 150, "width": 4, "color": "#000000"}],
                               "vehicle": {"picture": "half-red.png", "size": 40}})";
    QFile file(folder.filePath(QStringLiteral("route.trajet")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"format": "corvelin-trajet", "version": 2, "legs": [)" + leg + ", " + leg + "]}");
    file.close();
    QString problem;
    const auto route = RouteFile::read(file.fileName(), &problem);
    QVERIFY2(route, qPrintable(problem));
    QCOMPARE(route->legs.at(0).vehicleImage.size(), QSize(60, 30));
    QVERIFY(route->legs.at(0).vehicleImage.hasAlphaChannel());
    QCOMPARE(route->legs.at(1).vehicleImage.constBits(), route->legs.at(0).vehicleImage.constBits());
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("half-red.png"))));

    Journey with({{{100, 150}, {300, 150}}}, {route->legs.at(0)});
    Journey without({{{100, 150}, {300, 150}}}, {legWith(RouteLeg::Vehicle::None)});
    const FramePlan withPlan = with.plan();
    const FramePlan withoutPlan = without.plan();
    // The first frame: the head at the start, heading right.
    const QImage shown = framesOf(with, withPlan).constFirst();
    const QImage plain = framesOf(without, withoutPlan).constFirst();
    const QRect picture = differing(shown, plain);
    const QPoint head = withPlan.frame(0).head.toPoint();
    // Heading right, as drawn: its red half on the left of the head, 20 x 20, and the
    // map through the other half.
    QVERIFY2(std::abs(picture.width() - 20) <= 1 && std::abs(picture.height() - 20) <= 1
                     && std::abs(picture.left() - (head.x() - 20)) <= 1,
             qPrintable(QStringLiteral("%1 x %2 at %3").arg(picture.width()).arg(picture.height()).arg(picture.left())));
    QCOMPARE(shown.pixelColor(head + QPoint(-10, -5)), QColor(Qt::red));
    QVERIFY(picture.right() <= head.x() + 1);
}

// A picture given to a leg in the window is decoded as it is chosen, with its
// transparency, and goes with it when the leg takes another vehicle.
void TestVehicles::pictureChosenForALegIsDecodedThen()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("half-red.png"));
    QVERIFY(halfRed().save(path));
    RouteDocument document;
    RouteLeg look = legWith(RouteLeg::Vehicle::Picture);
    look.vehiclePicture = path;
    look.vehicleImage = QImage();
    document.setLegLook(0, look);
    const QImage chosen = document.legs().first().vehicleImage;
    QCOMPARE(chosen.size(), QSize(60, 30));
    QCOMPARE(chosen.pixelColor(45, 15).alpha(), 0);

    // The same picture at another size: not decoded again.
    look.vehicleSize = 64;
    document.setLegLook(0, look);
    QCOMPARE(document.legs().first().vehicleImage.constBits(), chosen.constBits());
    document.setLegLook(0, legWith(RouteLeg::Vehicle::Plane));
    QVERIFY(document.legs().first().vehicleImage.isNull());
    document.history().undo();
    QCOMPARE(document.legs().first().vehicleImage.constBits(), chosen.constBits());
}

// A journey of a plane, a leg without vehicle and a car: each frame shows the vehicle of
// the leg its head is on, and the middle leg's frames are those of a route without one.
void TestVehicles::eachFrameShowsItsLegsVehicle()
{
    using Vehicle = RouteLeg::Vehicle;
    const QList<QList<QPoint>> points{{{20, 20}, {120, 20}}, {{120, 100}, {220, 100}}, {{220, 200}, {320, 200}}};
    Journey journey(points, {legWith(Vehicle::Plane), legWith(Vehicle::None), legWith(Vehicle::Car)});
    Journey bare(points, {legWith(Vehicle::None), legWith(Vehicle::None), legWith(Vehicle::None)});
    const FramePlan plan = journey.plan();
    const FramePlan barePlan = bare.plan();
    QCOMPARE(plan.count(), barePlan.count());
    QCOMPARE(plan.vehicles().size(), 2);
    const QList<QImage> frames = framesOf(journey, plan);
    const QList<QImage> bareFrames = framesOf(bare, barePlan);
    QList<Vehicle> seen;
    for (qint64 k = 0; k < plan.count(); ++k) {
        const PlannedFrame frame = plan.frame(k);
        const int leg = frame.head.y() < 30 ? 0 : frame.head.y() < 110 ? 1 : 2;
        const Vehicle expected = journey.legs.at(leg).vehicle;
        QCOMPARE(frame.vehicle < 0 ? Vehicle::None : plan.vehicles().at(frame.vehicle).vehicle, expected);
        QCOMPARE(frames.at(k) == bareFrames.at(k), expected == Vehicle::None);
        if (!seen.contains(expected))
            seen << expected;
    }
    QCOMPARE(seen, (QList<Vehicle>{Vehicle::Plane, Vehicle::None, Vehicle::Car}));
}

// A recovered route whose vehicle picture was deleted since comes back whole, that leg
// without a vehicle, the picture named for the user, the other's size kept; a route
// file in the same case is refused with the key named.
void TestVehicles::recoveryKeepsTheRouteWithoutALostPicture()
{
    QTemporaryDir folder;
    const QString picturePath = folder.filePath(QStringLiteral("half-red.png"));
    QVERIFY(halfRed().save(picturePath));
    QString problem;
    const QByteArray text = R"({"format": "corvelin-trajet", "version": 2, "legs": [
        {"points": [{"x": 10, "y": 10, "width": 4, "color": "#000000"}, {"x": 50, "y": 10, "width": 4, "color": "#000000"}], "vehicle": {"builtIn": "plane", "size": 96}},
        {"points": [{"x": 50, "y": 50, "width": 4, "color": "#000000"}, {"x": 90, "y": 50, "width": 4, "color": "#000000"}], "vehicle": {"picture": "half-red.png", "size": 40}}]})";
    const auto route = RouteFile::fromJson(text, folder.path(), &problem);
    QVERIFY2(route, qPrintable(problem));
    const QString recoveryFolder = folder.filePath(QStringLiteral("recovery"));
    {
        Recovery crashed(recoveryFolder);
        crashed.keep(*route, QString());
    }
    QVERIFY(QFile::remove(picturePath));

    Recovery next(recoveryFolder);
    const QList<Recovery::Orphan> orphans = next.orphans();
    QCOMPARE(orphans.size(), 1);
    const RouteFile &recovered = orphans.first().route;
    QCOMPARE(recovered.points, route->points);
    QCOMPARE(recovered.legs.size(), 2);
    QCOMPARE(recovered.legs.at(0).vehicle, RouteLeg::Vehicle::Plane);
    QCOMPARE(recovered.legs.at(0).vehicleSize, 96);
    QCOMPARE(recovered.legs.at(1).vehicle, RouteLeg::Vehicle::None);
    QVERIFY(recovered.legs.at(1).vehiclePicture.isEmpty());
    QCOMPARE(orphans.first().lostPictures, QStringList{picturePath});

    Recovery::remove(orphans.first());

    problem.clear();
    QVERIFY(!RouteFile::fromJson(text, folder.path(), &problem));
    QVERIFY2(problem.contains(QStringLiteral("« legs[1].vehicle.picture »")), qPrintable(problem));
}

QTEST_MAIN(TestVehicles)
#include "tst_vehicles.moc"
