/*
 * Exercises RouteFile's reading and writing of JSON route files in both format versions it
 * accepts. Version 1 keeps points as "x,y,width,colour" strings, with an optional parallel "times"
 * list. Version 2 keeps a list of legs whose points are objects, and each leg's look (vehicle,
 * line, outline, arc) sits beside its points. The helpers build file text by splicing strings, so
 * each test spells out only what differs from a small valid file. Tests go from bytes to a
 * RouteFile through fromJson or read and back through toJson or write, then compare the parsed
 * members or the exact bytes; the folder given in both directions is the base for relative picture
 * paths.
 */
#include "route/RouteFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds the smallest version-1 file that reads, with one point. The `more` text is spliced in
// before the closing brace, so it must begin with a comma. The badFile rows that add a second
// "points" key rely on the later key replacing this one: "three fields" expects its error at
// "point 2", which only the added list can produce.
QByteArray minimal(const QByteArray &more = QByteArray())
{
    // The record "1500,2250,4,16711680" reads as x 1500 and y 2250 in twips, width 4, and the
    // colour QColor(0, 0, 255), as missingKeysTakeInitialValues checks.
    return R"({"format": "corvelin-trajet", "version": 1, "points": ["1500,2250,4,16711680"])"
            + more + "}";
}

// A journey of two legs, the second one's second point as given.
QByteArray journey(const QByteArray &point = R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff"})",
                   const QByteArray &leg = QByteArray())
{
    // The first leg holds one fixed point and the second holds a fixed point and then `point`. The
    // `leg` text lands inside the second leg's object, after its points list, so it must begin
    // with a comma. Error messages for either argument therefore name legs[1] and points[1].
    return R"({"format": "corvelin-trajet", "version": 2, "legs": [)"
           R"({"points": [{"x": 1, "y": 2, "width": 4, "color": "#0000ff"}]}, )"
           R"({"points": [{"x": 1, "y": 2, "width": 4, "color": "#0000ff"}, )"
            + point + "]" + leg + "}]}";
}

// The journey above with its places named as given.
QByteArray labelled(const QByteArray &labels)
{
    QByteArray file = journey();
    // Drops the final "}" of the journey document so that "labels" becomes a top-level key, and
    // then closes the object again.
    file.chop(1);
    return file + R"(, "labels": )" + labels + "}";
}

// Points built from whole twips, with no time unless one is given. Without a time they compare
// equal to points read from files that carry no times.
RoutePoint twipsPoint(const QPoint &twips, int width, const QColor &color,
                      std::optional<qint64> time = std::nullopt)
{
    // Sets the time after atTwips so that tests can give points with and without a time in the
    // same list.
    RoutePoint point = RoutePoint::atTwips(twips, width, color);
    point.time = time;
    return point;
}

// Parses what toJson writes, with `folder` as the base for relative paths, so tests can query
// single keys without depending on the file's layout.
QJsonObject jsonOf(const RouteFile &route, const QString &folder)
{
    return QJsonDocument::fromJson(route.toJson(folder)).object();
}

}

// QtTest runs each private slot as a test. Each slot ending in _data supplies the rows that the
// slot of the same name fetches with QFETCH.
class TestRouteFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryKey();
    void missingKeysTakeInitialValues();
    void readsBackAsRead_data();
    void readsBackAsRead();
    void writtenFileWritesBackByteForByte_data();
    void writtenFileWritesBackByteForByte();
    void journeyReads();
    void looksReadAndWriteBack();
    void labelsReadAndWriteBack();
    void versionWritten_data();
    void versionWritten();
    void picturePath_data();
    void picturePath();
    void builtInPictureIsNull();
    void badFile_data();
    void badFile();
    void unreadableFileNamesIt();
};

// Fills every member of a route with values at or near their limits, writes the route to disk, and
// reads it back. It then checks both the members and the text of the written file.
void TestRouteFile::roundTripKeepsEveryKey()
{
    // The picture file under this folder is never created, yet read still succeeds, so the route's
    // own picture is not checked for existence.
    QTemporaryDir dir;
    RouteFile route;
    route.picture = dir.filePath(QStringLiteral("cartes/bretagne.jpg"));
    // The second point has a negative x and width 99, and the third sits at the 32-bit integer
    // limits. The first two times are 250 ms apart so that one of them is written with
    // milliseconds. Every point has a time, which fits version 1's one-time-per-point list.
    route.points = {twipsPoint(QPoint(1500, 2250), 4, QColor(0, 0, 255), 1714555800000),
                    twipsPoint(QPoint(-30, 0), 99, QColor(0, 0, 0), 1714555800250),
                    twipsPoint(QPoint(2147483647, -2147483648), 1, QColor(255, 255, 255), 1714559400000)};
    route.prefix = QStringLiteral(" Vol ");
    // Start -9 is the lowest value badFile's range message allows ("hors de -9 à 99"), and frames
    // 99 is the highest.
    route.start = -9;
    route.frames = 99;
    route.width = 12;
    route.color = 255;
    // Each reference point pairs a position on the picture with a latitude and a longitude. The
    // second one lies far south, which LonLat accepts and Web Mercator would not at its ±85.05°
    // limit.
    route.georef.projection = MapProjection::Kind::LonLat;
    route.georef.points = {{QPointF(812.5, 240), 48.3904, -4.4861}, {QPointF(0, 1e4), -33.5, 151.25}};
    // Keys the format does not know, including nested objects and non-ASCII text, are kept in
    // `others` and written back unchanged.
    route.others.insert(QStringLiteral("animation"), QJsonObject{{QStringLiteral("growth"), true},
                                                                 {QStringLiteral("hold"), 25}});
    route.others.insert(QStringLiteral("zz-note"), QStringLiteral("à garder"));

    const QString path = dir.filePath(QStringLiteral("bretagne.trajet"));
    // write reports success with an empty string and failure with a reason.
    QCOMPARE(route.write(path), QString());
    QString problem;
    // read returns something that tests false on failure and fills `problem` with the reason.
    const auto back = RouteFile::read(path, &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->picture, route.picture);
    QCOMPARE(back->points, route.points);
    QCOMPARE(back->prefix, route.prefix);
    QCOMPARE(back->start, route.start);
    QCOMPARE(back->frames, route.frames);
    QCOMPARE(back->width, route.width);
    QCOMPARE(back->color, route.color);
    QCOMPARE(back->georef, route.georef);
    QCOMPARE(back->others, route.others);

    // Every key is written, the known ones first, for whoever reads the file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The known keys open the file in a fixed order, four-space indented: format first, then
    // version 1, because nothing here needs version 2.
    QVERIFY(text.startsWith("{\n    \"format\": \"corvelin-trajet\",\n    \"version\": 1,\n"));
    // The colour integer puts blue in the high byte and red in the low one. QColor(0, 0, 255)
    // becomes 255 << 16 = 16711680, white becomes 16777215, and black becomes 0.
    QCOMPARE(QJsonDocument::fromJson(text).object().value(QStringLiteral("points")).toArray().toVariantList(),
             (QVariantList{"1500,2250,4,16711680", "-30,0,99,0", "2147483647,-2147483648,1,16777215"}));
    // QJsonObject::keys() is sorted, so this checks only which keys exist. "times" is present
    // because every point carries a time, and there is no "legs" key in version 1.
    QCOMPARE(QJsonDocument::fromJson(text).object().keys(),
             (QStringList{"animation", "color", "format", "frames", "georef", "picture", "points", "prefix",
                          "start", "times", "version", "width", "zz-note"}));
    // Times as a person reads them, in UTC, milliseconds only where there are some.
    QVERIFY(text.contains("\"2024-05-01T09:30:00Z\",\n        \"2024-05-01T09:30:00.250Z\""));
    // "animation" sorts before "color", so finding it later in the file shows that the unknown
    // keys follow the known ones rather than being written in alphabetical order.
    QVERIFY(text.indexOf("\"color\"") < text.indexOf("\"animation\""));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bretagne.trajet"});
}

// A file with only the three required keys reads, and every other member takes its default value.
void TestRouteFile::missingKeysTakeInitialValues()
{
    QString problem;
    // The folder only serves to resolve relative paths, and there are none here.
    const auto route = RouteFile::fromJson(minimal(), QStringLiteral("/tmp"), &problem);
    QVERIFY2(route, qPrintable(problem));
    QCOMPARE(route->picture, QString());
    QCOMPARE(route->points, (QList<RoutePoint>{twipsPoint(QPoint(1500, 2250), 4, QColor(0, 0, 255))}));
    // The defaults that the writtenFileWritesBackByteForByte "looks" row also writes out in full:
    // prefix "Seq", start 1, frames 1, width 4, colour 16711680.
    QCOMPARE(route->prefix, QStringLiteral("Seq"));
    QCOMPARE(route->start, 1);
    QCOMPARE(route->frames, 1);
    QCOMPARE(route->width, 4);
    QCOMPARE(route->color, 16711680);
    QVERIFY(route->georef.isEmpty());
    // No point carries a time, so timesOf yields nothing.
    QVERIFY(RoutePoint::timesOf(route->points).isEmpty());
    QVERIFY(route->others.isEmpty());
    // Nor are they written when the route has none.
    const QJsonObject json = jsonOf(*route, QStringLiteral("/tmp"));
    // Unlike "picture", which builtInPictureIsNull shows is written as null when unset, an empty
    // georef and absent times leave out their keys entirely.
    QVERIFY(!json.contains(QStringLiteral("georef")));
    QVERIFY(!json.contains(QStringLiteral("times")));
}

// Files whose parsed form must survive a write and a second read, even where the written bytes
// differ from the input.
void TestRouteFile::readsBackAsRead_data()
{
    QTest::addColumn<QByteArray>("file");
    // A projection with no reference points is not the same as no georef, and it must come back as
    // a projection without points.
    QTest::newRow("projection without reference points")
            << QByteArray(R"({"format":"corvelin-trajet","version":1,"points":[],)"
                          R"("georef":{"projection":"lonlat","points":[]}})");
    QTest::newRow("Web Mercator without reference points")
            << minimal(R"(, "georef": {"projection": "mercator", "points": []})");
    // An empty times list matches zero points, which satisfies the rule that there is one time per
    // point.
    QTest::newRow("no points, no times") << QByteArray(R"({"format":"corvelin-trajet","version":1,"points":[],"times":[]})");
    // Tests values near their limits: a fractional x, a tiny negative y, an upper-case colour, a
    // break, and a pause just under the 600 maximum.
    QTest::newRow("journey") << journey(R"({"x": 0.1, "y": -1e-7, "width": 5, "color": "#00FF00", "break": true})",
                                        R"(, "pauseAfter": 599.99, "vehicle": "car")");
}

// Whatever reads is written back so that it reads the same.
void TestRouteFile::readsBackAsRead()
{
    // Parses, writes with the same folder, and parses again, then compares the members rather than
    // the bytes. Compact spacing and upper-case colours in the input are not what toJson writes.
    QFETCH(QByteArray, file);
    const QString folder = QStringLiteral("/trajets");
    QString problem;
    const auto route = RouteFile::fromJson(file, folder, &problem);
    QVERIFY2(route, qPrintable(problem));
    const auto back = RouteFile::fromJson(route->toJson(folder), folder, &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->georef, route->georef);
    QCOMPARE(back->points, route->points);
    QCOMPARE(back->legs, route->legs);
    QCOMPARE(back->others, route->others);
}

// Files written exactly as toJson lays them out, so reading one and writing it again must give the
// same bytes, trailing newline included.
void TestRouteFile::writtenFileWritesBackByteForByte_data()
{
    // In version 1 the key order is format, version, picture, points, times, prefix, start,
    // frames, width, color, and then the unknown keys. In version 2, points and times move into
    // the legs, the unknown keys come before "legs", and "legs" comes last.
    QTest::addColumn<QByteArray>("file");
    // Times are written in UTC and carry milliseconds only when they are not zero. In version 1
    // the vehicle travels as animation.marker. In version 2 each point object takes one line, a
    // time and a break appear only on points that have them, and each leg always writes pauseAfter
    // and vehicle.
    QTest::newRow("first version") << QByteArray(R"({
    "format": "corvelin-trajet",
    "version": 1,
    "picture": "carte.bmp",
    "points": [
        "5623,1806,12,255",
        "-30,0,99,16711680",
        "2147483647,-2147483648,1,16777215"
    ],
    "times": [
        "2024-05-01T09:30:00Z",
        "2024-05-01T09:31:10.250Z",
        "2024-05-01T09:32:00Z"
    ],
    "prefix": "Vol",
    "start": -9,
    "frames": 99,
    "width": 12,
    "color": 255,
    "animation": {
        "growth": "smooth",
        "marker": "car"
    }
}
)");
    // The second version: every point on a line of its own.
    QTest::newRow("journey") << QByteArray(R"({
    "format": "corvelin-trajet",
    "version": 2,
    "picture": "carte.bmp",
    "prefix": "Vol",
    "start": -9,
    "frames": 99,
    "width": 12,
    "color": 255,
    "animation": {
        "growth": "smooth"
    },
    "note": "à garder",
    "legs": [
        {
            "points": [
                {"x": 100.5, "y": 200, "width": 4, "color": "#0000ff", "time": "2024-05-01T08:00:00Z"},
                {"x": -0.25, "y": 143165576.46666667, "width": 99, "color": "#a0b1c2", "time": "2024-05-01T08:00:10.250Z"},
                {"x": 300, "y": 20, "width": 1, "color": "#000000", "break": true}
            ],
            "pauseAfter": 0.4,
            "vehicle": "car"
        },
        {
            "points": [],
            "pauseAfter": 600,
            "vehicle": "none"
        },
        {
            "points": [
                {"x": 10, "y": 20, "width": 6, "color": "#ff0000"}
            ],
            "pauseAfter": 0,
            "vehicle": "none"
        }
    ]
}
)");
    // A leg's look: only the keys away from their default.
    QTest::newRow("looks") << QByteArray(R"({
    "format": "corvelin-trajet",
    "version": 2,
    "picture": null,
    "prefix": "Seq",
    "start": 1,
    "frames": 1,
    "width": 4,
    "color": 16711680,
    "legs": [
        {
            "points": [
                {"x": 1, "y": 2, "width": 4, "color": "#0000ff"}
            ],
            "pauseAfter": 0,
            "vehicle": "plane",
            "line": "dashed",
            "outline": {"width": 20, "color": "#ffffff"},
            "arc": -0.5
        },
        {
            "points": [],
            "pauseAfter": 1,
            "vehicle": "walk",
            "line": "dotted",
            "arc": 0.125
        },
        {
            "points": [],
            "pauseAfter": 0,
            "vehicle": "car",
            "outline": {"width": 1, "color": "#00a0ff"}
        },
        {
            "points": [],
            "pauseAfter": 0,
            "vehicle": "none"
        },
        {
            "points": [],
            "pauseAfter": 0,
            "vehicle": {"builtIn": "train", "size": 512}
        }
    ]
}
)");
}

// A file as this version writes it, points and their times included, comes back the same.
void TestRouteFile::writtenFileWritesBackByteForByte()
{
    // The comparison is on raw bytes, so any change to spacing, key order or number formatting in
    // toJson breaks these rows.
    QFETCH(QByteArray, file);
    QString problem;
    const auto route = RouteFile::fromJson(file, QStringLiteral("/trajets"), &problem);
    QVERIFY2(route, qPrintable(problem));
    // The same folder is given in both directions, so "carte.bmp" is resolved against /trajets on
    // reading and made relative to it again on writing.
    QCOMPARE(route->toJson(QStringLiteral("/trajets")), file);
}

// What the second version says reaches the points and legs.
void TestRouteFile::journeyReads()
{
    // Reads a two-leg journey whose last point has a fractional x, a time with a UTC offset, and a
    // break, plus a pause and a vehicle on the second leg.
    QString problem;
    const auto route = RouteFile::fromJson(
            journey(R"({"x": 0.1, "y": 4, "width": 5, "color": "#00FF00", "time": "2024-05-01T08:00:00+02:00", "break": true})",
                    R"(, "pauseAfter": 2.5, "vehicle": "car")"),
            QStringLiteral("/trajets"), &problem);
    QVERIFY2(route, qPrintable(problem));
    // Points from every leg are flattened into route->points in order: one from the first leg and
    // two from the second make three in all.
    QCOMPARE(route->legs.size(), 2);
    // The first leg sets no look keys, so it equals a default-constructed RouteLeg.
    QCOMPARE(route->legs[0], RouteLeg());
    // Aggregate order: the pause after the leg first, then the vehicle.
    QCOMPARE(route->legs[1], (RouteLeg{2.5, RouteLeg::Vehicle::Car}));
    QCOMPARE(route->points.size(), 3);
    const RoutePoint &last = route->points[2];
    QCOMPARE(last.position.x(), 0.1);
    QCOMPARE(last.position.y(), 4.0);
    QCOMPARE(last.width, 5);
    QCOMPARE(last.color, QColor(0, 255, 0));
    // The +02:00 offset is taken off, so the stored time is UTC milliseconds since the epoch.
    QCOMPARE(last.time, std::optional<qint64>(1714543200000));
    QVERIFY(last.pieceStart);
    // Each point keeps the index of its leg, counted from zero.
    QCOMPARE(last.leg, 1);
    QCOMPARE(route->points[1].leg, 1);
    // The first point of a new leg does not get pieceStart; only "break" sets it, and the start of
    // a leg is told by the change of `leg`.
    QVERIFY(!route->points[1].pieceStart);
    // A new leg is no line from the one before, a break none within a leg.
    QVERIFY(!route->points[1].joins(route->points[0]));
    QVERIFY(!last.joins(route->points[1]));
}

// Every key of a leg's look reaches the leg and comes back the same, the vehicle's
// picture taken from the route file's folder and written relative to the new one's
// when it lies there, absolute otherwise.
void TestRouteFile::looksReadAndWriteBack()
{
    // The vehicle picture must exist and load as an image, as the badFile rows "vehicle picture
    // absent" and "vehicle picture no picture" show, so a real PNG is saved.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("voitures")));
    // The "ailleurs" folder exists so that a copy can be written there; writing into a missing
    // folder fails, as unreadableFileNamesIt shows.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("ailleurs")));
    QImage bus(16, 8, QImage::Format_ARGB32);
    bus.fill(Qt::transparent);
    QVERIFY(bus.save(dir.filePath(QStringLiteral("voitures/bus.png"))));
    const QString path = dir.filePath(QStringLiteral("voyage.trajet"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first leg's vehicle picture path is relative to the route file's folder and its outline
    // colour is upper case. The second leg has outline null, meaning no outline, and the lowest
    // allowed arc of -0.5. The third leg uses a built-in vehicle with a size of its own.
    file.write(R"({"format": "corvelin-trajet", "version": 2, "legs": [)"
               R"({"points": [{"x": 1, "y": 2, "width": 4, "color": "#0000ff"}], "vehicle": {"picture": "voitures/bus.png", "size": 64},)"
               R"( "line": "dashed", "outline": {"width": 3, "color": "#FF8000"}, "arc": 0.25},)"
               R"({"points": [], "vehicle": "train", "line": "dotted", "outline": null, "arc": -0.5},)"
               R"({"points": [], "vehicle": {"builtIn": "walk", "size": 88}}]})");
    file.close();

    QString problem;
    const auto route = RouteFile::read(path, &problem);
    QVERIFY2(route, qPrintable(problem));
    // Only the members that the file sets are filled in; the rest keep RouteLeg's defaults.
    RouteLeg first;
    first.vehicle = RouteLeg::Vehicle::Picture;
    // After reading, the vehicle picture is held as an absolute path under the temporary folder.
    first.vehiclePicture = dir.filePath(QStringLiteral("voitures/bus.png"));
    first.vehicleSize = 64;
    first.line = RouteLeg::Line::Dashed;
    // "#FF8000" becomes QColor(255, 128, 0), and the upper-case hex digits read the same as lower
    // case.
    first.outline = RouteLeg::Outline{3, QColor(255, 128, 0)};
    first.arc = 0.25;
    RouteLeg second;
    second.vehicle = RouteLeg::Vehicle::Train;
    second.line = RouteLeg::Line::Dotted;
    second.arc = -0.5;
    RouteLeg third;
    third.vehicle = RouteLeg::Vehicle::Walk;
    third.vehicleSize = 88;
    QCOMPARE(route->legs, (QList<RouteLeg>{first, second, third}));

    // Each pair is a copy's path and the vehicle picture path expected in its JSON. Beside the
    // original, the picture lies below the copy's folder and is written relative; from "ailleurs"
    // it does not, so it is written as the absolute path.
    const QList<QPair<QString, QString>> copies{{QStringLiteral("copie.trajet"), QStringLiteral("voitures/bus.png")},
                                                {QStringLiteral("ailleurs/copie.trajet"), first.vehiclePicture}};
    for (const auto &[name, written] : copies) {
        const QString copy = dir.filePath(name);
        // The copy's path is the failure message, so a failing write names which copy it was.
        QVERIFY2(route->write(copy).isEmpty(), qPrintable(copy));
        const auto back = RouteFile::read(copy, &problem);
        QVERIFY2(back, qPrintable(problem));
        QCOMPARE(back->legs, route->legs);
        // The vehicle entry is taken from toJson with the copy's folder as the base, not from the
        // copy on disk. The first leg holds the picture.
        const QJsonObject vehicle = jsonOf(*route, QFileInfo(copy).absolutePath())
                                            .value(QStringLiteral("legs")).toArray().first().toObject()
                                            .value(QStringLiteral("vehicle")).toObject();
        QCOMPARE(vehicle.value(QStringLiteral("picture")).toString(), written);
    }
}

// Labels name a leg and a point within it, counted from zero. They read into route->labels, not
// into others, and are written back identically.
void TestRouteFile::labelsReadAndWriteBack()
{
    QString problem;
    const auto route = RouteFile::fromJson(
            labelled(R"([{"leg": 1, "point": 1, "text": "Saint-Étienne", "side": "below", "size": 0.2, "color": "#ABCDEF", "halo": "#000000"},)"
                     R"( {"leg": 0, "point": 0, "text": "Lyon"}])"),
            QString(), &problem);
    QVERIFY2(route, qPrintable(problem));
    // Aggregate order: leg, point, text, side, size, colour, halo.
    RouteLabel named{1, 1, QStringLiteral("Saint-Étienne"), RouteLabel::Side::Below, 0.2, QColor(0xab, 0xcd, 0xef),
                     QColor(Qt::black)};
    // Missing keys take their defaults.
    RouteLabel plain{0, 0, QStringLiteral("Lyon"), RouteLabel::Side::Auto, 0.035, QColor(0x20, 0x20, 0x20),
                     QColor(Qt::white)};
    QCOMPARE(route->labels, (QList<RouteLabel>{named, plain}));
    QVERIFY(!route->others.contains(QStringLiteral("labels")));

    // The empty folder is enough here because the route has no picture paths to resolve.
    const QByteArray written = route->toJson(QString());
    // Each label is written on one line with every key, defaults included, and with colours in
    // lower case. The last label is followed by the closing bracket at the top level's
    // indentation.
    QVERIFY2(written.contains("\n        {\"leg\": 0, \"point\": 0, \"text\": \"Lyon\", \"side\": \"auto\", \"size\": 0.035, "
                              "\"color\": \"#202020\", \"halo\": \"#ffffff\"}\n    ]"),
             written.constData());
    const auto back = RouteFile::fromJson(written, QString(), &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->labels, route->labels);
    // Writing what was read gives the same bytes, so the label layout is stable.
    QCOMPARE(back->toJson(QString()), written);

    // A named place makes the route one of version 2, even with a single plain leg.
    RouteFile single;
    single.points = {twipsPoint(QPoint(15, 30), 4, Qt::blue)};
    // One point with no labels needs nothing from version 2, and adding a single label is enough
    // to raise it to 2.
    QCOMPARE(single.writtenVersion(), 1);
    single.labels = {plain};
    QCOMPARE(single.writtenVersion(), 2);
    const auto reread = RouteFile::fromJson(single.toJson(QString()), QString(), &problem);
    QVERIFY2(reread, qPrintable(problem));
    QCOMPARE(reread->labels, single.labels);

    // Without names, no key: the journey is written as before.
    const auto none = RouteFile::fromJson(labelled("[]"), QString(), &problem);
    QVERIFY2(none, qPrintable(problem));
    // An empty labels list reads as no labels and is then left out when writing.
    QVERIFY(none->labels.isEmpty());
    QVERIFY(!none->toJson(QString()).contains("labels"));
}

// Each row pairs a file with the version its route must be written in. Only the plain cases give
// 1, and each row that gives 2 changes one thing from a plain single-leg route.
void TestRouteFile::versionWritten_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("version");
    QTest::newRow("first version") << minimal(R"(, "animation": {"marker": "car"})") << 1;
    // The 3.2 in the second point still allows version 1, because it lands on a whole number of
    // twips. The 1.01 in "a fraction of a twip" does not land on one and forces version 2.
    QTest::newRow("one plain leg") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [)"
                                                 R"({"points": [{"x": 1, "y": 2, "width": 4, "color": "#0000ff"},)"
                                                 R"({"x": 3.2, "y": 2, "width": 4, "color": "#0000ff"}],)"
                                                 R"("vehicle": "car"}]})") << 1;
    QTest::newRow("two legs") << journey() << 2;
    QTest::newRow("a break") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [)"
                                           R"({"points": [{"x": 1, "y": 2, "width": 4, "color": "#0000ff"},)"
                                           R"({"x": 3, "y": 2, "width": 4, "color": "#0000ff", "break": true}]}]})") << 2;
    // Even a pause of 0.01 seconds forces version 2.
    QTest::newRow("a pause") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [)"
                                           R"({"points": [{"x": 1, "y": 2, "width": 4, "color": "#0000ff"}],)"
                                           R"("pauseAfter": 0.01}]})") << 2;
    QTest::newRow("a fraction of a twip") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [)"
                                                        R"({"points": [{"x": 1.01, "y": 2, "width": 4, "color": "#0000ff"}]}]})") << 2;
    // Wraps extra leg keys into a one-leg, one-point version-2 file.
    const auto plainLeg = [](const QByteArray &keys) {
        return QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [)"
                          R"({"points": [{"x": 1, "y": 2, "width": 4, "color": "#0000ff"}], )") + keys + "}]}";
    };
    // Look keys spelled out at their defaults (car, solid, no outline, no arc) count as absent and
    // keep version 1.
    QTest::newRow("the look's defaults") << plainLeg(R"("vehicle": "car", "line": "solid", "outline": null, "arc": 0)") << 1;
    QTest::newRow("a plane") << plainLeg(R"("vehicle": "plane")") << 2;
    // A built-in car still forces version 2 once it has a size of its own.
    QTest::newRow("a car of a size of its own") << plainLeg(R"("vehicle": {"builtIn": "car", "size": 47})") << 2;
    QTest::newRow("a dotted line") << plainLeg(R"("line": "dotted")") << 2;
    QTest::newRow("an outline") << plainLeg(R"("outline": {"width": 1, "color": "#000000"})") << 2;
    QTest::newRow("an arc") << plainLeg(R"("arc": -0.01)") << 2;
    // A time on only one of the two points does not fit version 1's one-time-per-point list, so
    // version 2 is needed.
    QTest::newRow("some times") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [)"
                                              R"({"points": [{"x": 1, "y": 2, "width": 4, "color": "#0000ff"},)"
                                              R"({"x": 1, "y": 2, "width": 4, "color": "#0000ff", "time": "2024-05-01T08:00:00Z"}]}]})") << 2;
}

// A route that needs nothing of the second version is written in the first, for older
// copies of the program, its vehicle as the animation's marker; it reads back the same.
void TestRouteFile::versionWritten()
{
    // Checks both writtenVersion and the written "version" key, and that exactly one of "points"
    // and "legs" is written.
    QFETCH(QByteArray, file);
    QFETCH(int, version);
    const QString folder = QStringLiteral("/trajets");
    QString problem;
    const auto route = RouteFile::fromJson(file, folder, &problem);
    QVERIFY2(route, qPrintable(problem));
    QCOMPARE(route->writtenVersion(), version);
    const QJsonObject json = jsonOf(*route, folder);
    QCOMPARE(json.value(QStringLiteral("version")).toInt(), version);
    QCOMPARE(json.contains(QStringLiteral("points")), version == 1);
    QCOMPARE(json.contains(QStringLiteral("legs")), version == 2);
    const QString marker = json.value(QStringLiteral("animation")).toObject().value(QStringLiteral("marker")).toString();
    // In version 1 the vehicle survives only as animation.marker "car". Every other row either has
    // a car leg and gives version 1, or gives version 2 and writes no marker.
    QCOMPARE(marker, version == 1 && route->legs[0].vehicle == RouteLeg::Vehicle::Car ? QStringLiteral("car") : QString());
    // Reading the written file back must give the same points and legs, whichever version was
    // chosen.
    const auto back = RouteFile::fromJson(route->toJson(folder), folder, &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->points, route->points);
    QCOMPARE(back->legs, route->legs);
}

// Rows pair a picture path, relative to the route's folder or absolute, with whether the file
// should hold it relative.
void TestRouteFile::picturePath_data()
{
    // The picture, relative to the route's folder or absolute, and whether the file
    // holds it relative.
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("relative");

    QTest::newRow("beside the route") << "carte.bmp" << true;
    QTest::newRow("below") << "cartes/bretagne.jpg" << true;
    // A path that climbs out of the route's folder is written absolute.
    QTest::newRow("above") << "../carte.bmp" << false;
    // "../trajets2" shares the folder name's prefix as text but is not inside it, so it is written
    // absolute.
    QTest::newRow("sibling folder") << "../trajets2/carte.bmp" << false;
    QTest::newRow("elsewhere") << "/srv/cartes/carte.bmp" << false;
}

// The route's picture is always held as a clean absolute path. The file holds the row's relative
// text or that absolute path, and reading gives the absolute path back.
void TestRouteFile::picturePath()
{
    QFETCH(QString, picture);
    QFETCH(bool, relative);
    const QString folder = QStringLiteral("/home/anne/trajets");
    RouteFile route;
    // cleanPath resolves "..", so "../carte.bmp" becomes a path in the parent of the route's
    // folder.
    route.picture = QDir::cleanPath(QDir(folder).absoluteFilePath(picture));

    const QString expected = relative ? picture : route.picture;
    QCOMPARE(jsonOf(route, folder).value(QStringLiteral("picture")), QJsonValue(expected));
    QString problem;
    const auto back = RouteFile::fromJson(route.toJson(folder), folder, &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->picture, route.picture);
}

// A route with no picture set still writes the "picture" key, with the JSON value null rather than
// an empty string.
void TestRouteFile::builtInPictureIsNull()
{
    QCOMPARE(jsonOf(RouteFile(), QStringLiteral("/tmp")).value(QStringLiteral("picture")),
             QJsonValue(QJsonValue::Null));
}

// Each row pairs a file's text with a fragment that the failure message must contain. Range errors
// read "vaut X, hors de A à B", and version-1 point and time indices count from 1.
void TestRouteFile::badFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named");

    // Cut-off JSON, and then valid JSON whose top level is not an object.
    QTest::newRow("no JSON") << QByteArray("{\"format\": ") << "JSON";
    QTest::newRow("no object") << QByteArray("[1, 2]") << "objet";
    // A version-1 file needs format, version and points, and each one is named when it is missing.
    QTest::newRow("no format") << QByteArray(R"({"version": 1, "points": []})") << "« format » manque";
    QTest::newRow("no version") << QByteArray(R"({"format": "corvelin-trajet", "points": []})")
                                << "« version » manque";
    QTest::newRow("no points") << QByteArray(R"({"format": "corvelin-trajet", "version": 1})")
                               << "« points » manque";
    QTest::newRow("other format") << QByteArray(R"({"format": "gpx", "version": 1, "points": []})")
                                  << "« format »";
    // Version 3 is reported as newer than this program, and version 0 is out of range.
    QTest::newRow("newer version") << QByteArray(R"({"format": "corvelin-trajet", "version": 3, "legs": []})")
                                   << "version plus récente";
    QTest::newRow("version 0") << QByteArray(R"({"format": "corvelin-trajet", "version": 0, "points": []})")
                               << "« version » vaut 0";
    QTest::newRow("points no list") << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": "1,2,3,4"})")
                                    << "« points » doit être une liste";
    // A point record needs exactly four comma-separated integers with no spaces. A wrong count, a
    // fraction, letters, an empty field or a non-string entry is reported with its position
    // counted from 1.
    QTest::newRow("three fields") << minimal(R"(, "points": ["1,2,4,0", "1,2,4"])") << "point 2";
    QTest::newRow("five fields") << minimal(R"(, "points": ["1,2,4,0,5"])") << "point 1";
    QTest::newRow("fraction") << minimal(R"(, "points": ["1,2,4,0", "1,2,4,0", "1.5,2,4,0"])") << "point 3";
    QTest::newRow("letters") << minimal(R"(, "points": ["x,2,4,0"])") << "point 1";
    QTest::newRow("empty width") << minimal(R"(, "points": ["150,225,,255"])") << "point 1";
    QTest::newRow("empty record") << minimal(R"(, "points": [""])") << "point 1";
    // 40000 is beyond 16 bits. A width of 0, a colour of 16777216 (one more than white) and an X
    // of 2147483648 (one more than the 32-bit maximum) are each out of range.
    QTest::newRow("width out of 16 bits") << minimal(R"(, "points": ["150,225,40000,255"])") << "la largeur vaut 40000";
    QTest::newRow("spaces") << minimal(R"(, "points": ["1, 2,4,0"])") << "point 1";
    QTest::newRow("number") << minimal(R"(, "points": [12])") << "point 1";
    QTest::newRow("point width 0") << minimal(R"(, "points": ["1,2,0,0"])") << "point 1 de « points » : la largeur vaut 0";
    QTest::newRow("point colour") << minimal(R"(, "points": ["1,2,4,16777216"])") << "la couleur vaut 16777216";
    QTest::newRow("X beyond 32 bits") << minimal(R"(, "points": ["2147483648,2,4,0"])") << "X vaut 2147483648";
    // The top-level ranges are start -9 to 99, width 1 to 99 and colour 0 to 16777215. A start
    // written as a fraction or as text is not an integer.
    QTest::newRow("start 100") << minimal(R"(, "start": 100)") << "« start » vaut 100, hors de -9 à 99";
    QTest::newRow("frames -10") << minimal(R"(, "frames": -10)") << "« frames » vaut -10";
    QTest::newRow("width 0") << minimal(R"(, "width": 0)") << "« width » vaut 0, hors de 1 à 99";
    QTest::newRow("width 100") << minimal(R"(, "width": 100)") << "« width » vaut 100";
    QTest::newRow("colour too big") << minimal(R"(, "color": 16777216)") << "« color » vaut 16777216";
    QTest::newRow("colour negative") << minimal(R"(, "color": -1)") << "« color » vaut -1";
    QTest::newRow("start fraction") << minimal(R"(, "start": 1.5)") << "« start » doit être un nombre entier";
    QTest::newRow("start as text") << minimal(R"(, "start": "1")") << "« start » doit être un nombre entier";
    QTest::newRow("prefix number") << minimal(R"(, "prefix": 3)") << "« prefix »";
    QTest::newRow("picture number") << minimal(R"(, "picture": 3)") << "« picture »";
    // "times" must be a list of exactly as many date-time strings as there are points. A bare date
    // or a number is refused.
    QTest::newRow("times no list") << minimal(R"(, "times": "2024-05-01T09:30:00Z")") << "« times »";
    QTest::newRow("times too short") << minimal(R"(, "times": [])") << "« times » doit être une liste d'autant";
    QTest::newRow("time no date") << minimal(R"(, "times": ["hier"])") << "« times » : l'élément 1 (\"hier\")";
    QTest::newRow("time a number") << minimal(R"(, "times": [1714555800])") << "« times » : l'élément 1";
    QTest::newRow("time a date alone") << minimal(R"(, "times": ["2024-05-01"])") << "« times »";
    // A valid reference point, placed first so that the georef errors below fall on the second
    // one.
    const QByteArray point = R"({"x": 1, "y": 2, "lat": 48, "lon": -4})";
    // Version 2 needs at least one leg and refuses version 1's points, times and animation.marker.
    QTest::newRow("journey no legs") << QByteArray(R"({"format": "corvelin-trajet", "version": 2})") << "« legs » manque";
    QTest::newRow("journey legs empty") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": []})")
                                        << "« legs » doit être une liste d'une étape au moins";
    QTest::newRow("journey with points")
            << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "points": [], "legs": [{"points": []}]})")
            << "« points » n'est plus de la version 2";
    QTest::newRow("journey with times")
            << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "times": [], "legs": [{"points": []}]})")
            << "« times » n'est plus de la version 2";
    QTest::newRow("journey with marker")
            << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "animation": {"marker": "car"}, "legs": [{"points": []}]})")
            << "« animation.marker » n'est plus de la version 2";
    // Leg errors name a path from the top, such as legs[0].p, counting from zero, unlike version
    // 1's "point 1".
    QTest::newRow("leg no object") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [[]]})")
                                   << "« legs[0] » doit être un objet";
    QTest::newRow("leg unknown key") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [{"points": [], "p": 1}]})")
                                     << "« legs[0].p » est inconnue";
    QTest::newRow("leg points missing") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "legs": [{}]})")
                                        << "« legs[0].points » doit être une liste";
    // pauseAfter runs from 0 to 600 inclusive; 600 reads in the writtenFileWritesBackByteForByte
    // rows.
    QTest::newRow("pause negative") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff"})", R"(, "pauseAfter": -0.5)")
                                    << "« legs[1].pauseAfter » vaut -0.5, hors de 0 à 600";
    QTest::newRow("pause too long") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff"})", R"(, "pauseAfter": 600.5)")
                                    << "« legs[1].pauseAfter » vaut 600.5";
    QTest::newRow("pause as text") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff"})", R"(, "pauseAfter": "1")")
                                   << "« legs[1].pauseAfter » doit être un nombre";
    // A vehicle is one of the seven names listed or an object, and names outside that list, such
    // as "bus", are refused.
    QTest::newRow("vehicle unknown") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff"})", R"(, "vehicle": "bus")")
                                     << "« legs[1].vehicle » doit valoir « none », « car », « plane », « train », « boat », "
                                        "« bike » ou « walk », ou un objet";
    // Each key of a leg's look, at a value that does not read.
    const auto leg = [](const QByteArray &keys) {
        // The keys land in the second leg, so every row built with this names legs[1].
        return journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff"})", ", " + keys);
    };
    QTest::newRow("vehicle a number") << leg(R"("vehicle": 1)") << "« legs[1].vehicle » doit valoir « none »";
    QTest::newRow("vehicle null") << leg(R"("vehicle": null)") << "« legs[1].vehicle » doit valoir « none »";
    QTest::newRow("vehicle picture as a name") << leg(R"("vehicle": "picture")") << "« legs[1].vehicle » doit valoir";
    QTest::newRow("vehicle a list") << leg(R"("vehicle": ["bus.png", 64])") << "« legs[1].vehicle » doit valoir";
    // A picture vehicle takes exactly the keys picture and size. Size is an integer from 8 to 512,
    // and the picture is a non-empty string path.
    QTest::newRow("vehicle unknown key") << leg(R"("vehicle": {"picture": "bus.png", "size": 64, "angle": 0})")
                                         << "« legs[1].vehicle.angle » est inconnue";
    QTest::newRow("vehicle no picture") << leg(R"("vehicle": {"size": 64})") << "« legs[1].vehicle.picture » manque";
    QTest::newRow("vehicle no size") << leg(R"("vehicle": {"picture": "bus.png"})") << "« legs[1].vehicle.size » manque";
    QTest::newRow("vehicle size small") << leg(R"("vehicle": {"picture": "bus.png", "size": 7})")
                                        << "« legs[1].vehicle.size » vaut 7, hors de 8 à 512";
    QTest::newRow("vehicle size large") << leg(R"("vehicle": {"picture": "bus.png", "size": 513})")
                                        << "« legs[1].vehicle.size » vaut 513, hors de 8 à 512";
    QTest::newRow("vehicle size fraction") << leg(R"("vehicle": {"picture": "bus.png", "size": 64.5})")
                                           << "« legs[1].vehicle.size » doit être un nombre entier";
    QTest::newRow("vehicle picture empty") << leg(R"("vehicle": {"picture": "", "size": 64})")
                                           << "« legs[1].vehicle.picture » doit être un chemin";
    QTest::newRow("vehicle picture a number") << leg(R"("vehicle": {"picture": 3, "size": 64})")
                                              << "« legs[1].vehicle.picture » doit être un chemin";
    // The picture is looked for beside the route file, where bus.png does not exist.
    QTest::newRow("vehicle picture absent") << leg(R"("vehicle": {"picture": "bus.png", "size": 64})")
                                            << "« legs[1].vehicle.picture » : l'image";
    // The route file itself, beside which the picture is looked for, is no picture.
    QTest::newRow("vehicle picture no picture") << leg(R"("vehicle": {"picture": "mauvais.trajet", "size": 64})")
                                                << "« legs[1].vehicle.picture » : l'image";
    // Built-in names exclude "none", which only the string form of a vehicle allows.
    const QString ours = QStringLiteral("« legs[1].vehicle.builtIn » doit valoir « car », « plane », « train », « boat », "
                                        "« bike » ou « walk »");
    QTest::newRow("built-in unknown") << leg(R"("vehicle": {"builtIn": "bus", "size": 64})") << ours;
    QTest::newRow("built-in none") << leg(R"("vehicle": {"builtIn": "none", "size": 64})") << ours;
    QTest::newRow("built-in a number") << leg(R"("vehicle": {"builtIn": 1, "size": 64})") << ours;
    // With builtIn present, a picture key is refused as unknown.
    QTest::newRow("built-in and a picture") << leg(R"("vehicle": {"builtIn": "car", "size": 64, "picture": "bus.png"})")
                                            << "« legs[1].vehicle.picture » est inconnue";
    QTest::newRow("built-in no size") << leg(R"("vehicle": {"builtIn": "car"})") << "« legs[1].vehicle.size » manque";
    QTest::newRow("built-in size small") << leg(R"("vehicle": {"builtIn": "car", "size": 7})")
                                         << "« legs[1].vehicle.size » vaut 7, hors de 8 à 512";
    QTest::newRow("built-in size large") << leg(R"("vehicle": {"builtIn": "plane", "size": 513})")
                                         << "« legs[1].vehicle.size » vaut 513, hors de 8 à 512";
    QTest::newRow("built-in size fraction") << leg(R"("vehicle": {"builtIn": "car", "size": 64.5})")
                                            << "« legs[1].vehicle.size » doit être un nombre entier";
    QTest::newRow("built-in size as text") << leg(R"("vehicle": {"builtIn": "car", "size": "64"})")
                                           << "« legs[1].vehicle.size » doit être un nombre entier";
    // A line is one of three names, and null is refused as well.
    QTest::newRow("line unknown") << leg(R"("line": "wavy")")
                                  << "« legs[1].line » doit valoir « solid », « dashed » ou « dotted »";
    QTest::newRow("line a number") << leg(R"("line": 1)") << "« legs[1].line » doit valoir";
    QTest::newRow("line null") << leg(R"("line": null)") << "« legs[1].line » doit valoir";
    // An outline is an object with exactly width and colour. The width is an integer from 1 to 20,
    // and the colour has six hex digits after "#".
    QTest::newRow("outline a width") << leg(R"("outline": 3)") << "« legs[1].outline » doit être un objet";
    QTest::newRow("outline false") << leg(R"("outline": false)") << "« legs[1].outline » doit être un objet";
    QTest::newRow("outline unknown key") << leg(R"("outline": {"width": 3, "color": "#ffffff", "style": 1})")
                                         << "« legs[1].outline.style » est inconnue";
    QTest::newRow("outline no width") << leg(R"("outline": {"color": "#ffffff"})") << "« legs[1].outline.width » manque";
    QTest::newRow("outline no colour") << leg(R"("outline": {"width": 3})") << "« legs[1].outline.color » manque";
    QTest::newRow("outline width 0") << leg(R"("outline": {"width": 0, "color": "#ffffff"})")
                                     << "« legs[1].outline.width » vaut 0, hors de 1 à 20";
    QTest::newRow("outline width 21") << leg(R"("outline": {"width": 21, "color": "#ffffff"})")
                                      << "« legs[1].outline.width » vaut 21, hors de 1 à 20";
    QTest::newRow("outline width fraction") << leg(R"("outline": {"width": 2.5, "color": "#ffffff"})")
                                            << "« legs[1].outline.width » doit être un nombre entier";
    QTest::newRow("outline width as text") << leg(R"("outline": {"width": "3", "color": "#ffffff"})")
                                           << "« legs[1].outline.width » doit être un nombre";
    QTest::newRow("outline colour short") << leg(R"("outline": {"width": 3, "color": "#fff"})")
                                          << "« legs[1].outline.color » doit être une couleur";
    QTest::newRow("outline colour a number") << leg(R"("outline": {"width": 3, "color": 16777215})")
                                             << "« legs[1].outline.color » doit être une couleur";
    // An arc runs from -0.5 to 0.5, and 0.5625 is just past the top.
    QTest::newRow("arc beyond") << leg(R"("arc": 0.5625)") << "« legs[1].arc » vaut 0.5625, hors de -0.5 à 0.5";
    QTest::newRow("arc below") << leg(R"("arc": -0.75)") << "« legs[1].arc » vaut -0.75, hors de -0.5 à 0.5";
    QTest::newRow("arc as text") << leg(R"("arc": "0.2")") << "« legs[1].arc » doit être un nombre";
    // Point errors name legs[1].points[1], the point spliced in by journey.
    QTest::newRow("point no object") << journey("[3, 4]") << "« legs[1].points[1] » doit être un objet";
    QTest::newRow("point no x") << journey(R"({"y": 4, "width": 4, "color": "#0000ff"})") << "« legs[1].points[1].x » manque";
    QTest::newRow("point no colour") << journey(R"({"x": 3, "y": 4, "width": 4})") << "« legs[1].points[1].color » manque";
    QTest::newRow("point unknown key") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff", "z": 1})")
                                       << "« legs[1].points[1].z » est inconnue";
    QTest::newRow("x as text") << journey(R"({"x": "3", "y": 4, "width": 4, "color": "#0000ff"})")
                               << "« legs[1].points[1].x » doit être un nombre";
    // The message prints 1e9 as 1000000000, not in exponent form.
    QTest::newRow("y beyond") << journey(R"({"x": 3, "y": 1e9, "width": 4, "color": "#0000ff"})")
                              << "« legs[1].points[1].y » vaut 1000000000, hors de";
    QTest::newRow("width fraction") << journey(R"({"x": 3, "y": 4, "width": 4.5, "color": "#0000ff"})")
                                    << "« legs[1].points[1].width » doit être un nombre entier";
    QTest::newRow("width 0") << journey(R"({"x": 3, "y": 4, "width": 0, "color": "#0000ff"})")
                             << "« legs[1].points[1].width » vaut 0, hors de 1 à 99";
    QTest::newRow("colour a number") << journey(R"({"x": 3, "y": 4, "width": 4, "color": 255})")
                                     << "« legs[1].points[1].color » doit être une couleur";
    QTest::newRow("colour short") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#00f"})")
                                  << "« legs[1].points[1].color »";
    // "#bleu00" has the right length but non-hex characters.
    QTest::newRow("colour a name") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#bleu00"})")
                                   << "« legs[1].points[1].color »";
    QTest::newRow("time no date") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff", "time": "hier"})")
                                  << "« legs[1].points[1].time » (\"hier\") n'est pas une date";
    QTest::newRow("time a number") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff", "time": 0})")
                                   << "« legs[1].points[1].time »";
    // "break" must be a JSON boolean; 1 is not accepted.
    QTest::newRow("break a number") << journey(R"({"x": 3, "y": 4, "width": 4, "color": "#0000ff", "break": 1})")
                                    << "« legs[1].points[1].break » doit valoir true ou false";
    // A georef must be an object with a known projection. Reference points are numbered from 1,
    // and latitudes must lie within ±90°, or ±85.05° for Web Mercator; the message uses a decimal
    // comma.
    QTest::newRow("georef no object") << minimal(R"(, "georef": [])") << "« georef »";
    QTest::newRow("georef projection")
            << minimal(R"(, "georef": {"projection": "lambert", "points": []})") << "« georef » : « projection »";
    QTest::newRow("georef point x text")
            << minimal(R"(, "georef": {"projection": "lonlat", "points": [)" + point + R"(, {"x": "1", "y": 2, "lat": 0, "lon": 0}]})")
            << "« georef » : le point de calage 2 n'a pas de nombre « x »";
    QTest::newRow("georef no lon")
            << minimal(R"(, "georef": {"projection": "lonlat", "points": [{"x": 1, "y": 2, "lat": 0}]})") << "« lon »";
    QTest::newRow("georef latitude beyond the pole")
            << minimal(R"(, "georef": {"projection": "lonlat", "points": [{"x": 1, "y": 2, "lat": 91, "lon": 0}]})")
            << "le point de calage 1 : la latitude";
    QTest::newRow("georef beyond Web Mercator")
            << minimal(R"(, "georef": {"projection": "mercator", "points": [)" + point
                       + R"(, {"x": 1, "y": 2, "lat": -85.1, "lon": 0}]})")
            << "le point de calage 2 : la latitude -85,1 est au-delà de ±85,05°";
    // The first label is valid, so every error lands on labels[1].
    const auto label = [](const QByteArray &keys) {
        return labelled(R"([{"leg": 1, "point": 1, "text": "Lyon"}, {)" + keys + "}]");
    };
    QTest::newRow("labels no list") << labelled(R"({"leg": 0})") << "« labels » doit être une liste";
    QTest::newRow("label no object") << labelled(R"([{"leg": 0, "point": 0, "text": "a"}, "Lyon"])")
                                     << "« labels[1] » doit être un objet";
    QTest::newRow("label unknown key") << label(R"("leg": 0, "point": 0, "text": "a", "font": "Arial")")
                                       << "« labels[1].font » est inconnue";
    QTest::newRow("label no text") << label(R"("leg": 0, "point": 0)") << "« labels[1].text » manque";
    QTest::newRow("label no point") << label(R"("leg": 0, "text": "a")") << "« labels[1].point » manque";
    // The leg index must name one of journey's two legs, 0 or 1. The point range follows that
    // leg's size, so leg 0 with its one point allows only point 0.
    QTest::newRow("label leg beyond") << label(R"("leg": 2, "point": 0, "text": "a")")
                                      << "« labels[1].leg » vaut 2, hors de 0 à 1";
    QTest::newRow("label leg negative") << label(R"("leg": -1, "point": 0, "text": "a")")
                                        << "« labels[1].leg » vaut -1, hors de 0 à 1";
    QTest::newRow("label leg fraction") << label(R"("leg": 0.5, "point": 0, "text": "a")")
                                        << "« labels[1].leg » doit être un nombre entier";
    QTest::newRow("label leg text") << label(R"("leg": "0", "point": 0, "text": "a")")
                                    << "« labels[1].leg » doit être un nombre entier";
    QTest::newRow("label point beyond") << label(R"("leg": 0, "point": 1, "text": "a")")
                                        << "« labels[1].point » vaut 1, hors de 0 à 0";
    QTest::newRow("label point fraction") << label(R"("leg": 1, "point": 1.5, "text": "a")")
                                          << "« labels[1].point » doit être un nombre entier";
    // Text is 1 to 200 characters, 201 is too many, and a number is refused.
    QTest::newRow("label text empty") << label(R"("leg": 0, "point": 0, "text": "")")
                                      << "« labels[1].text » doit être un texte de 1 à 200 caractères";
    QTest::newRow("label text long") << label(R"("leg": 0, "point": 0, "text": ")" + QByteArray(201, 'a') + "\"")
                                     << "« labels[1].text » doit être un texte de 1 à 200 caractères";
    QTest::newRow("label text number") << label(R"("leg": 0, "point": 0, "text": 5)") << "« labels[1].text »";
    // Side is one of five names. Size runs from 0.01 to 0.2, and colours have six hex digits.
    QTest::newRow("label side unknown") << label(R"("leg": 0, "point": 0, "text": "a", "side": "north")")
                                        << "« labels[1].side » doit valoir « auto », « left », « right », « above » ou « below »";
    QTest::newRow("label size small") << label(R"("leg": 0, "point": 0, "text": "a", "size": 0)")
                                      << "« labels[1].size » vaut 0, hors de 0.01 à 0.2";
    QTest::newRow("label size large") << label(R"("leg": 0, "point": 0, "text": "a", "size": 0.25)")
                                      << "« labels[1].size » vaut 0.25, hors de 0.01 à 0.2";
    QTest::newRow("label size text") << label(R"("leg": 0, "point": 0, "text": "a", "size": "0.1")")
                                     << "« labels[1].size » doit être un nombre";
    QTest::newRow("label colour short") << label(R"("leg": 0, "point": 0, "text": "a", "color": "#000")")
                                        << "« labels[1].color » doit être une couleur « #rrvvbb »";
    QTest::newRow("label halo a name") << label(R"("leg": 0, "point": 0, "text": "a", "halo": "white")")
                                       << "« labels[1].halo » doit être une couleur « #rrvvbb »";
}

// Writes the row's text to a file that read must refuse, with a message containing both the row's
// fragment and the file path in « ».
void TestRouteFile::badFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    QTemporaryDir dir;
    // This name is also the file that the "vehicle picture no picture" row points its vehicle at,
    // so that row finds a file that is not an image.
    const QString path = dir.filePath(QStringLiteral("mauvais.trajet"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QString problem;
    QVERIFY(!RouteFile::read(path, &problem));
    QVERIFY2(problem.contains(named), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("« %1 »").arg(path)), qPrintable(problem));
}

// A file that does not exist fails with its path named. Writing into a folder that does not exist
// returns a reason rather than an empty string.
void TestRouteFile::unreadableFileNamesIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("absent.trajet"));
    QString problem;
    QVERIFY(!RouteFile::read(path, &problem));
    QVERIFY2(problem.contains(path), qPrintable(problem));
    // Writing where no folder is fails with a reason and leaves nothing.
    QVERIFY(!RouteFile().write(dir.filePath(QStringLiteral("non/la.trajet"))).isEmpty());
}

// Runs the slots under a QCoreApplication, with no GUI application. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestRouteFile)
#include "tst_routefile.moc"
