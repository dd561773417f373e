#include "route/RouteFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray minimal(const QByteArray &more = QByteArray())
{
    return R"({"format": "corvelin-trajet", "version": 1, "points": ["1500,2250,4,16711680"])"
            + more + "}";
}

QJsonObject jsonOf(const RouteFile &route, const QString &folder)
{
    return QJsonDocument::fromJson(route.toJson(folder)).object();
}

}

class TestRouteFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsEveryKey();
    void missingKeysTakeInitialValues();
    void readsBackAsRead_data();
    void readsBackAsRead();
    void writtenFileWritesBackByteForByte();
    void picturePath_data();
    void picturePath();
    void builtInPictureIsNull();
    void badFile_data();
    void badFile();
    void unreadableFileNamesIt();
};

void TestRouteFile::roundTripKeepsEveryKey()
{
    QTemporaryDir dir;
    RouteFile route;
    route.picture = dir.filePath(QStringLiteral("cartes/bretagne.jpg"));
    route.points = {{QPoint(1500, 2250), 4, QColor(0, 0, 255), 1714555800000},
                    {QPoint(-30, 0), 99, QColor(0, 0, 0), 1714555800250},
                    {QPoint(2147483647, -2147483648), 1, QColor(255, 255, 255), 1714559400000}};
    route.prefix = QStringLiteral(" Vol ");
    route.start = -9;
    route.frames = 99;
    route.width = 12;
    route.color = 255;
    route.georef.projection = MapProjection::Kind::LonLat;
    route.georef.points = {{QPointF(812.5, 240), 48.3904, -4.4861}, {QPointF(0, 1e4), -33.5, 151.25}};
    route.others.insert(QStringLiteral("animation"), QJsonObject{{QStringLiteral("growth"), true},
                                                                 {QStringLiteral("hold"), 25}});
    route.others.insert(QStringLiteral("zz-note"), QStringLiteral("à garder"));

    const QString path = dir.filePath(QStringLiteral("bretagne.trajet"));
    QCOMPARE(route.write(path), QString());
    QString problem;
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
    QVERIFY(text.startsWith("{\n    \"format\": \"corvelin-trajet\",\n    \"version\": 1,\n"));
    QCOMPARE(QJsonDocument::fromJson(text).object().value(QStringLiteral("points")).toArray().toVariantList(),
             (QVariantList{"1500,2250,4,16711680", "-30,0,99,0", "2147483647,-2147483648,1,16777215"}));
    QCOMPARE(QJsonDocument::fromJson(text).object().keys(),
             (QStringList{"animation", "color", "format", "frames", "georef", "picture", "points", "prefix",
                          "start", "times", "version", "width", "zz-note"}));
    // Times as a person reads them, in UTC, milliseconds only where there are some.
    QVERIFY(text.contains("\"2024-05-01T09:30:00Z\",\n        \"2024-05-01T09:30:00.250Z\""));
    QVERIFY(text.indexOf("\"color\"") < text.indexOf("\"animation\""));
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bretagne.trajet"});
}

void TestRouteFile::missingKeysTakeInitialValues()
{
    QString problem;
    const auto route = RouteFile::fromJson(minimal(), QStringLiteral("/tmp"), &problem);
    QVERIFY2(route, qPrintable(problem));
    QCOMPARE(route->picture, QString());
    QCOMPARE(route->points, (QList<RoutePoint>{{QPoint(1500, 2250), 4, QColor(0, 0, 255), std::nullopt}}));
    QCOMPARE(route->prefix, QStringLiteral("Seq"));
    QCOMPARE(route->start, 1);
    QCOMPARE(route->frames, 1);
    QCOMPARE(route->width, 4);
    QCOMPARE(route->color, 16711680);
    QVERIFY(route->georef.isEmpty());
    QVERIFY(RoutePoint::timesOf(route->points).isEmpty());
    QVERIFY(route->others.isEmpty());
    // Nor are they written when the route has none.
    const QJsonObject json = jsonOf(*route, QStringLiteral("/tmp"));
    QVERIFY(!json.contains(QStringLiteral("georef")));
    QVERIFY(!json.contains(QStringLiteral("times")));
}

void TestRouteFile::readsBackAsRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("projection without reference points")
            << QByteArray(R"({"format":"corvelin-trajet","version":1,"points":[],)"
                          R"("georef":{"projection":"lonlat","points":[]}})");
    QTest::newRow("Web Mercator without reference points")
            << minimal(R"(, "georef": {"projection": "mercator", "points": []})");
    QTest::newRow("no points, no times") << QByteArray(R"({"format":"corvelin-trajet","version":1,"points":[],"times":[]})");
}

// Whatever reads is written back so that it reads the same.
void TestRouteFile::readsBackAsRead()
{
    QFETCH(QByteArray, file);
    const QString folder = QStringLiteral("/trajets");
    QString problem;
    const auto route = RouteFile::fromJson(file, folder, &problem);
    QVERIFY2(route, qPrintable(problem));
    const auto back = RouteFile::fromJson(route->toJson(folder), folder, &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->georef, route->georef);
    QCOMPARE(back->points, route->points);
    QCOMPARE(back->others, route->others);
}

// A file as this version writes it, points and their times included, comes back the same.
void TestRouteFile::writtenFileWritesBackByteForByte()
{
    const QByteArray file = R"({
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
)";
    QString problem;
    const auto route = RouteFile::fromJson(file, QStringLiteral("/trajets"), &problem);
    QVERIFY2(route, qPrintable(problem));
    QCOMPARE(route->toJson(QStringLiteral("/trajets")), file);
}

void TestRouteFile::picturePath_data()
{
    // The picture, relative to the route's folder or absolute, and whether the file
    // holds it relative.
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("relative");

    QTest::newRow("beside the route") << "carte.bmp" << true;
    QTest::newRow("below") << "cartes/bretagne.jpg" << true;
    QTest::newRow("above") << "../carte.bmp" << false;
    QTest::newRow("sibling folder") << "../trajets2/carte.bmp" << false;
    QTest::newRow("elsewhere") << "/srv/cartes/carte.bmp" << false;
}

void TestRouteFile::picturePath()
{
    QFETCH(QString, picture);
    QFETCH(bool, relative);
    const QString folder = QStringLiteral("/home/anne/trajets");
    RouteFile route;
    route.picture = QDir::cleanPath(QDir(folder).absoluteFilePath(picture));

    const QString expected = relative ? picture : route.picture;
    QCOMPARE(jsonOf(route, folder).value(QStringLiteral("picture")), QJsonValue(expected));
    QString problem;
    const auto back = RouteFile::fromJson(route.toJson(folder), folder, &problem);
    QVERIFY2(back, qPrintable(problem));
    QCOMPARE(back->picture, route.picture);
}

void TestRouteFile::builtInPictureIsNull()
{
    QCOMPARE(jsonOf(RouteFile(), QStringLiteral("/tmp")).value(QStringLiteral("picture")),
             QJsonValue(QJsonValue::Null));
}

void TestRouteFile::badFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named");

    QTest::newRow("no JSON") << QByteArray("{\"format\": ") << "JSON";
    QTest::newRow("no object") << QByteArray("[1, 2]") << "objet";
    QTest::newRow("no format") << QByteArray(R"({"version": 1, "points": []})") << "« format » manque";
    QTest::newRow("no version") << QByteArray(R"({"format": "corvelin-trajet", "points": []})")
                                << "« version » manque";
    QTest::newRow("no points") << QByteArray(R"({"format": "corvelin-trajet", "version": 1})")
                               << "« points » manque";
    QTest::newRow("other format") << QByteArray(R"({"format": "gpx", "version": 1, "points": []})")
                                  << "« format »";
    QTest::newRow("newer version") << QByteArray(R"({"format": "corvelin-trajet", "version": 2, "points": []})")
                                   << "version plus récente";
    QTest::newRow("version 0") << QByteArray(R"({"format": "corvelin-trajet", "version": 0, "points": []})")
                               << "« version » vaut 0";
    QTest::newRow("points no list") << QByteArray(R"({"format": "corvelin-trajet", "version": 1, "points": "1,2,3,4"})")
                                    << "« points » doit être une liste";
    QTest::newRow("three fields") << minimal(R"(, "points": ["1,2,4,0", "1,2,4"])") << "point 2";
    QTest::newRow("five fields") << minimal(R"(, "points": ["1,2,4,0,5"])") << "point 1";
    QTest::newRow("fraction") << minimal(R"(, "points": ["1,2,4,0", "1,2,4,0", "1.5,2,4,0"])") << "point 3";
    QTest::newRow("letters") << minimal(R"(, "points": ["x,2,4,0"])") << "point 1";
    QTest::newRow("empty width") << minimal(R"(, "points": ["150,225,,255"])") << "point 1";
    QTest::newRow("empty record") << minimal(R"(, "points": [""])") << "point 1";
    QTest::newRow("width out of 16 bits") << minimal(R"(, "points": ["150,225,40000,255"])") << "la largeur vaut 40000";
    QTest::newRow("spaces") << minimal(R"(, "points": ["1, 2,4,0"])") << "point 1";
    QTest::newRow("number") << minimal(R"(, "points": [12])") << "point 1";
    QTest::newRow("point width 0") << minimal(R"(, "points": ["1,2,0,0"])") << "point 1 de « points » : la largeur vaut 0";
    QTest::newRow("point colour") << minimal(R"(, "points": ["1,2,4,16777216"])") << "la couleur vaut 16777216";
    QTest::newRow("X beyond 32 bits") << minimal(R"(, "points": ["2147483648,2,4,0"])") << "X vaut 2147483648";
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
    QTest::newRow("times no list") << minimal(R"(, "times": "2024-05-01T09:30:00Z")") << "« times »";
    QTest::newRow("times too short") << minimal(R"(, "times": [])") << "« times » doit être une liste d'autant";
    QTest::newRow("time no date") << minimal(R"(, "times": ["hier"])") << "« times » : l'élément 1 (\"hier\")";
    QTest::newRow("time a number") << minimal(R"(, "times": [1714555800])") << "« times » : l'élément 1";
    QTest::newRow("time a date alone") << minimal(R"(, "times": ["2024-05-01"])") << "« times »";
    const QByteArray point = R"({"x": 1, "y": 2, "lat": 48, "lon": -4})";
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
}

void TestRouteFile::badFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);
    QTemporaryDir dir;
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

QTEST_GUILESS_MAIN(TestRouteFile)
#include "tst_routefile.moc"
