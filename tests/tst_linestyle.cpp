#include "app/RouteDocument.h"
#include "platform/Canvas.h"
#include "route/Route.h"
#include "sequence/CameraPath.h"
#include "sequence/FramePlan.h"
#include "sequence/FrameRenderer.h"
#include "sequence/ShotRenderer.h"

#include <QtTest>

#include <cmath>

namespace {

const QColor ground(220, 230, 200);
const QSize mapSize(400, 300);

QImage map()
{
    QImage picture(mapSize, QImage::Format_RGB32);
    picture.fill(ground);
    return picture;
}

// A leg: its points in pixels, one width and colour for all unless widths gives each
// point's, and its look.
struct Leg
{
    QList<QPointF> pixels;
    int width = 6;
    QColor color = Qt::red;
    RouteLeg look;
    QList<int> widths;
};

RouteLeg look(RouteLeg::Line line, int outline = 0, double arc = 0)
{
    RouteLeg leg;
    leg.line = line;
    if (outline > 0)
        leg.outline = RouteLeg::Outline{outline, Qt::white};
    leg.arc = arc;
    return leg;
}

// The points and legs of a journey, and its route on a canvas of the map.
struct Journey
{
    QList<RoutePoint> points;
    QList<RouteLeg> legs;
    Canvas canvas{map()};
    Route route{points, canvas, &legs};

    explicit Journey(const QList<Leg> &given)
    {
        for (int i = 0; i < given.size(); ++i) {
            for (const QPointF &pixel : given[i].pixels) {
                const int width = given[i].widths.value(points.size() - firstOf(i, given), given[i].width);
                RoutePoint point = RoutePoint::at(pixel * 15, width, given[i].color);
                point.leg = i;
                points << point;
            }
            legs << given[i].look;
        }
    }
    static qsizetype firstOf(int leg, const QList<Leg> &given)
    {
        qsizetype first = 0;
        for (int i = 0; i < leg; ++i)
            first += given[i].pixels.size();
        return first;
    }
    FramePlan plan(qint64 framesPerPoint, AnimationOptions options = AnimationOptions()) const
    {
        options.growth = AnimationOptions::Growth::Smooth;
        options.pace = AnimationOptions::Pace::Speed;
        return FramePlan(route.origin(), route.segments(), options, framesPerPoint, QList<qint64>(), route.legs());
    }
};

// Frames of the whole map at twice its size: the route's widths follow the zoom.
CameraOptions doubled()
{
    CameraOptions camera;
    camera.size = mapSize * 2;
    camera.mode = CameraOptions::Mode::Whole;
    return camera;
}

// Every frame of the plan, map-size or through the camera, with where its head stands
// in the frame's pixels.
struct Film
{
    QList<QImage> frames;
    QList<QPointF> heads;
};

Film film(const FramePlan &plan, const std::optional<CameraOptions> &camera)
{
    Film film;
    if (!camera) {
        Canvas canvas(map());
        FrameRenderer renderer(canvas, plan);
        for (qint64 i = 0; i < plan.count(); ++i) {
            renderer.render(plan.frame(i));
            film.frames << renderer.frame().copy();
            film.heads << plan.frame(i).head;
        }
        return film;
    }
    const CameraPath path(plan, mapSize, *camera, 25);
    ShotRenderer renderer(map(), plan, path, *camera);
    for (qint64 i = 0; i < plan.count(); ++i) {
        renderer.render(i);
        film.frames << renderer.frame().copy();
        film.heads << path.shot(i).toFrame(camera->size).map(plan.frame(i).head);
    }
    return film;
}

QRgb at(const QImage &image, const QPointF &pixel)
{
    return image.pixel(int(std::floor(pixel.x())), int(std::floor(pixel.y())));
}

}

Q_DECLARE_METATYPE(Leg)
Q_DECLARE_METATYPE(RouteLeg)

class TestLineStyle : public QObject
{
    Q_OBJECT

private slots:
    void patternStaysInPlace_data();
    void patternStaysInPlace();
    void arcBowsToItsSide_data();
    void arcBowsToItsSide();
    void outlineGoesUnderEveryLine_data();
    void outlineGoesUnderEveryLine();
    void headFollowsTheArc();
    void canvasEditsKeepThePattern_data();
    void canvasEditsKeepThePattern();
    void outlinedLineOverAnOverlay();
    void oneLegLeftKeepsItsLine();
};

void TestLineStyle::patternStaysInPlace_data()
{
    QTest::addColumn<QList<Leg>>("legs");
    QTest::addColumn<bool>("camera");
    const QList<QPointF> turns{{20, 250}, {173.4, 250}, {173.4, 130}, {370, 40}};
    const Leg dashed{turns, 6, Qt::red, look(RouteLeg::Line::Dashed)};
    const Leg dotted{turns, 5, Qt::blue, look(RouteLeg::Line::Dotted, 2)};
    const Leg dashedArc{{{20, 200}, {200, 200}, {380, 120}}, 4, Qt::darkGreen, look(RouteLeg::Line::Dashed, 3, -0.3)};
    for (const bool camera : {false, true}) {
        const char *where = camera ? "camera" : "map-size";
        QTest::addRow("dashed, %s", where) << QList<Leg>{dashed} << camera;
        QTest::addRow("dotted and outlined, %s", where) << QList<Leg>{dotted} << camera;
        QTest::addRow("dashed on an arc, %s", where) << QList<Leg>{dashedArc} << camera;
    }
    // Widths that change at each point, over a leg already drawn.
    Leg widths = dashed;
    widths.pixels = {{20, 60}, {150, 60}, {260, 90}, {380, 60}};
    widths.widths = {6, 6, 10, 3};
    QTest::addRow("widths changing") << QList<Leg>{dotted, widths} << false;
}

// Between two frames, every pixel a frame has drawn away from its head is the same in
// the next: dashes and dots never crawl along a growing line.
void TestLineStyle::patternStaysInPlace()
{
    QFETCH(QList<Leg>, legs);
    QFETCH(bool, camera);
    const Journey journey(legs);
    const FramePlan plan = journey.plan(7);
    const Film frames = film(plan, camera ? std::optional<CameraOptions>(doubled()) : std::nullopt);
    const double scale = camera ? 2 : 1;
    // The head cuts the piece it reaches: its pixels may still change.
    const double cut = (10 + 2 * 3 + 2) * scale;
    const QRgb background = (camera ? frames.frames.constFirst() : map()).pixel(0, 0);
    qint64 compared = 0;
    for (qsizetype k = 0; k + 1 < frames.frames.size(); ++k) {
        const QImage &frame = frames.frames.at(k);
        const QImage &next = frames.frames.at(k + 1);
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.pixel(x, y) == background
                    || QLineF(QPointF(x + 0.5, y + 0.5), frames.heads.at(k)).length() < cut)
                    continue;
                ++compared;
                if (next.pixel(x, y) != frame.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("frame %1 changes pixel (%2, %3)").arg(k + 1).arg(x).arg(y)));
            }
        }
    }
    QVERIFY(compared > 1000);
}

void TestLineStyle::arcBowsToItsSide_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("arc");
    QTest::addColumn<QPointF>("middle");
    QTest::newRow("eastward, north") << QPointF(50, 150) << QPointF(250, 150) << 0.25 << QPointF(150, 100);
    QTest::newRow("eastward, south") << QPointF(50, 150) << QPointF(250, 150) << -0.25 << QPointF(150, 200);
    QTest::newRow("southward, east") << QPointF(200, 40) << QPointF(200, 240) << 0.5 << QPointF(300, 140);
    QTest::newRow("westward, south") << QPointF(350, 100) << QPointF(150, 100) << 0.4 << QPointF(250, 180);
}

// The arc's middle stands arc x |AB| from the middle of AB along (dy, -dx) / |AB|, in
// the window, in map-size frames and through a camera; nothing is left on the chord,
// and the route's area and view hold the bow.
void TestLineStyle::arcBowsToItsSide()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(double, arc);
    QFETCH(QPointF, middle);
    Journey journey({Leg{{from, to}, 5, Qt::red, look(RouteLeg::Line::Solid, 0, arc)}});
    journey.route.replay();
    const QPointF chord = (from + to) / 2;
    QCOMPARE(at(journey.canvas.image(), middle), QColor(Qt::red).rgb());
    QCOMPARE(at(journey.canvas.image(), chord), ground.rgb());
    QVERIFY(journey.route.area().contains(middle));

    const FramePlan plan = journey.plan(4);
    const Film frames = film(plan, doubled());
    QCOMPARE(at(frames.frames.constLast(), middle * 2), QColor(Qt::red).rgb());
    QCOMPARE(at(frames.frames.constLast(), chord * 2), ground.rgb());
    const Film mapFrames = film(plan, std::nullopt);
    QCOMPARE(mapFrames.frames.constLast(), journey.canvas.image());
    // A view of the route shows its bow, in a frame too narrow across the chord for
    // the ends alone to show it.
    CameraOptions framing;
    framing.size = std::abs(to.x() - from.x()) > std::abs(to.y() - from.y()) ? QSize(400, 40) : QSize(40, 400);
    framing.mode = CameraOptions::Mode::Route;
    QVERIFY(CameraPath(plan, mapSize, framing, 25).shot(0).shown(framing.size).contains(middle));
}

void TestLineStyle::outlineGoesUnderEveryLine_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("window") << QStringLiteral("window");
    QTest::newRow("map-size, last frame") << QStringLiteral("last");
    QTest::newRow("map-size, growing past the crossing") << QStringLiteral("growing");
    QTest::newRow("camera, last frame") << QStringLiteral("camera");
    QTest::newRow("camera, growing past the crossing") << QStringLiteral("camera growing");
}

// A band of the outline's colour on each side of the line, and a crossing's lines over
// every outline, whichever leg came first.
void TestLineStyle::outlineGoesUnderEveryLine()
{
    QFETCH(QString, where);
    // Across the map, then down through it outlined, then across again.
    Journey journey({Leg{{{20, 150}, {380, 150}}, 6, Qt::red, RouteLeg()},
                     Leg{{{200, 20}, {200, 280}}, 6, Qt::blue, look(RouteLeg::Line::Solid, 4)},
                     Leg{{{20, 100}, {380, 100}}, 4, Qt::black, RouteLeg()}});
    QImage image;
    double scale = 1;
    if (where == QLatin1String("window")) {
        journey.route.replay();
        image = journey.canvas.image();
    } else {
        const FramePlan plan = journey.plan(20);
        const bool camera = where.startsWith(QLatin1String("camera"));
        scale = camera ? 2 : 1;
        const Film frames = film(plan, camera ? std::optional<CameraOptions>(doubled()) : std::nullopt);
        qsizetype shown = frames.frames.size() - 1;
        // The outlined leg's head below the crossing, on its way down.
        if (where.endsWith(QLatin1String("growing"))) {
            shown = 0;
            while (frames.heads.at(shown).y() < 230 * scale || frames.heads.at(shown).x() != 200 * scale)
                ++shown;
        }
        image = frames.frames.at(shown);
    }
    const auto pixel = [&](double x, double y) { return QColor(at(image, QPointF(x, y) * scale)); };
    // Blue over x 197 to 203, then 4 pixels of white each side.
    QCOMPARE(pixel(200, 60), QColor(Qt::blue));
    QCOMPARE(pixel(195, 60), QColor(Qt::white));
    QCOMPARE(pixel(205, 60), QColor(Qt::white));
    QCOMPARE(pixel(200, 200), QColor(Qt::blue));
    QCOMPARE(pixel(194.5, 200), QColor(Qt::white));
    QCOMPARE(pixel(205.5, 200), QColor(Qt::white));
    QCOMPARE(pixel(190, 60), ground);
    // The red line came first, the black one after: both over the blue one's outline.
    QCOMPARE(pixel(195, 150), QColor(Qt::red));
    QCOMPARE(pixel(205, 150), QColor(Qt::red));
    QCOMPARE(pixel(200, 150), QColor(Qt::blue));
    if (!where.endsWith(QLatin1String("growing"))) {
        QCOMPARE(pixel(195, 100), QColor(Qt::black));
        QCOMPARE(pixel(200, 100), QColor(Qt::black));
    }
    // Outside the lines, the band runs on.
    QCOMPARE(pixel(195, 145), QColor(Qt::white));
}

// On its arcs the head runs along the curves at the pace of their lengths, facing along
// them.
void TestLineStyle::headFollowsTheArc()
{
    // Half circles: of radius 100 round (200, 200) over the top, then of radius 50 round
    // (300, 250) on the east.
    Journey journey({Leg{{{100, 200}, {300, 200}, {300, 300}}, 4, Qt::red, look(RouteLeg::Line::Dashed, 0, 0.5)}});
    AnimationOptions options;
    options.holdStart = 1;
    const FramePlan plan = journey.plan(50, options);
    struct Arc
    {
        QPointF centre;
        double radius;
        double start;
    };
    const Arc arcs[2] = {{QPointF(200, 200), 100, M_PI}, {QPointF(300, 250), 50, -M_PI / 2}};
    const double first = 100 * M_PI;
    const double total = first + 50 * M_PI;
    QCOMPARE(journey.route.segments().constFirst().length(), first);
    // Before it starts, facing up the first curve.
    QCOMPARE(plan.frame(0).heading, -90.0);
    QCOMPARE(plan.growthCount(), 100);
    for (qint64 k = 1; k <= plan.growthCount(); ++k) {
        const PlannedFrame frame = plan.frame(k - 1 + plan.animationStart());
        const double along = total * double(k) / double(plan.growthCount());
        const Arc &arc = arcs[along < first ? 0 : 1];
        const double angle = arc.start + (along < first ? along : along - first) / arc.radius;
        const QPointF expected = arc.centre + QPointF(std::cos(angle), std::sin(angle)) * arc.radius;
        QVERIFY2(QLineF(frame.head, expected).length() < 1e-6, qPrintable(QString::number(k)));
        QVERIFY2(std::abs(std::remainder(frame.heading - (angle * 180 / M_PI + 90), 360.0)) < 1e-6,
                 qPrintable(QString::number(k)));
    }
}

void TestLineStyle::canvasEditsKeepThePattern_data()
{
    QTest::addColumn<RouteLeg>("look");
    QTest::newRow("dashed") << look(RouteLeg::Line::Dashed);
    QTest::newRow("dotted, outlined, on arcs") << look(RouteLeg::Line::Dotted, 3, 0.2);
}

// Moving a point moves the pattern of the rest of its leg, and taking the last point off
// leaves what drawing the rest gives: the canvas draws again only what changed, with the
// pixels of drawing it all.
void TestLineStyle::canvasEditsKeepThePattern()
{
    QFETCH(RouteLeg, look);
    const QList<QPointF> zigzag{{20, 40}, {120, 260}, {220, 40}, {320, 260}, {380, 100}};
    Journey edited({Leg{{{20, 280}, {380, 280}}, 4, Qt::black, RouteLeg()}, Leg{zigzag, 6, Qt::red, look}});
    const QList<RoutePoint> all = edited.points;
    edited.points.clear();
    for (const RoutePoint &point : all)
        edited.route.addPoint(point);
    RoutePoint moved = edited.points.at(3);
    moved.position += QPointF(17.4, 9);
    edited.route.setPoint(3, moved);

    Journey fresh({});
    fresh.points = edited.points;
    fresh.legs = edited.legs;
    fresh.route.replay();
    QCOMPARE(edited.canvas.image(), fresh.canvas.image());

    edited.route.eraseLast([](int) { return true; });
    Journey shorter({});
    shorter.points = edited.points;
    shorter.legs = edited.legs;
    shorter.route.replay();
    QCOMPARE(edited.canvas.image(), shorter.canvas.image());
    QVERIFY(edited.canvas.image() != fresh.canvas.image());
}

// An outlined line drawn while an overlay is on stays whole once the overlay is off,
// with the pixels it has without one.
void TestLineStyle::outlinedLineOverAnOverlay()
{
    LineStyle outlined;
    outlined.outline = 3;
    outlined.outlineColor = Qt::white;
    Canvas canvas(map());
    canvas.putOverlay(QRect(100, 100, 200, 100), [](QPainter &painter) { painter.fillRect(150, 120, 80, 60, Qt::magenta); });
    canvas.setPenWidth(6);
    canvas.setPenColor(Qt::red);
    canvas.setLineStyle(outlined);
    canvas.line(QPointF(20, 150), QPointF(380, 150));
    canvas.removeOverlay();

    Canvas plain(map());
    plain.setPenWidth(6);
    plain.setPenColor(Qt::red);
    plain.setLineStyle(outlined);
    plain.line(QPointF(20, 150), QPointF(380, 150));
    QCOMPARE(canvas.image(), plain.image());
}

// A route cleared, or replaced by a track, keeps its first leg's line.
void TestLineStyle::oneLegLeftKeepsItsLine()
{
    RouteDocument document;
    RoutePoint point = RoutePoint::at(QPointF(300, 300), 4, Qt::red);
    RoutePoint other = RoutePoint::at(QPointF(3000, 300), 4, Qt::red);
    other.leg = 1;
    const RouteLeg dotted = look(RouteLeg::Line::Dotted, 2, -0.1);
    document.replaceJourney({point, other}, {dotted, RouteLeg()}, QStringLiteral("voyage"));
    document.replacePoints({point, RoutePoint::at(QPointF(900, 600), 4, Qt::red)}, QStringLiteral("trace importée"));
    QCOMPARE(document.legs().size(), 1);
    QCOMPARE(document.legs().constFirst().line, RouteLeg::Line::Dotted);
    QCOMPARE(document.legs().constFirst().outline, dotted.outline);
    QCOMPARE(document.legs().constFirst().arc, -0.1);
}

QTEST_MAIN(TestLineStyle)
#include "tst_linestyle.moc"
