#include "route/GeoTransform.h"
#include "route/ReferenceCheck.h"
#include "route/TrackImport.h"

#include <QtTest>

namespace {

Georef georef(MapProjection::Kind projection, const QList<Georef::Point> &points)
{
    Georef result;
    result.projection = projection;
    result.points = points;
    return result;
}

using Points = QList<Georef::Point>;

}

Q_DECLARE_METATYPE(Georef)

class TestGeoTransform : public QObject
{
    Q_OBJECT

private slots:
    void placesKnownPoints_data();
    void placesKnownPoints();
    void check_data();
    void check();
    void refused_data();
    void refused();
    void worldFile_data();
    void worldFile();
};

void TestGeoTransform::placesKnownPoints_data()
{
    QTest::addColumn<Georef>("reference");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QPointF>("expected");

    using K = MapProjection::Kind;
    // North up, 20 pixels a degree: a place a degree north is 20 pixels up.
    QTest::newRow("2 points, scale and shift")
            << georef(K::LonLat, Points{{QPointF(10, 20), 0, 0}, {QPointF(50, 20), 0, 2}}) << 1.0 << 0.0
            << QPointF(10, 0);
    // East drawn upwards: the map turned a quarter left, so north lies to the left.
    QTest::newRow("2 points, turned a quarter")
            << georef(K::LonLat, Points{{QPointF(100, 100), 0, 0}, {QPointF(100, 0), 0, 1}}) << 1.0 << 0.0
            << QPointF(0, 100);
    // Turned 45° clockwise, 10·√2 pixels a degree: north-east goes straight right.
    QTest::newRow("2 points, turned 45°")
            << georef(K::LonLat, Points{{QPointF(0, 0), 0, 0}, {QPointF(10, 10), 0, 1}}) << 1.0 << 1.0
            << QPointF(20, 0);
    // Web Mercator stretches the north: y(60°) = ln(tan 75°) = ln(2 + √3) = 1.3169579 radians
    // of longitude, 75.456129° at 100 pixels a degree.
    QTest::newRow("2 points, Web Mercator")
            << georef(K::Mercator, Points{{QPointF(0, 500), 0, 0}, {QPointF(100, 500), 0, 1}}) << 60.0 << 0.0
            << QPointF(0, 500 - 7545.6129);
    // Three points: 20 pixels a degree east, 40 a degree north, no common scale.
    QTest::newRow("3 points, affine")
            << georef(K::LonLat, Points{{QPointF(0, 100), 0, 0}, {QPointF(20, 100), 0, 1}, {QPointF(0, 60), 1, 0}})
            << 1.0 << 1.0 << QPointF(20, 60);
    // Sheared: each degree north also moves 5 pixels right.
    QTest::newRow("3 points, sheared")
            << georef(K::LonLat, Points{{QPointF(0, 100), 0, 0}, {QPointF(20, 100), 0, 1}, {QPointF(5, 60), 1, 0}})
            << 2.0 << -1.0 << QPointF(-10, 20);
}

void TestGeoTransform::placesKnownPoints()
{
    QFETCH(Georef, reference);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QPointF, expected);
    QString problem;
    const auto transform = GeoTransform::fit(reference, &problem);
    QVERIFY2(transform, qPrintable(problem));
    const auto placed = transform->toPicture(latitude, longitude);
    QVERIFY(placed);
    QVERIFY2(std::hypot(placed->x() - expected.x(), placed->y() - expected.y()) < 1e-3,
             qPrintable(QStringLiteral("%1, %2").arg(placed->x()).arg(placed->y())));
    // And back to the globe.
    const auto place = transform->toGlobe(*placed);
    QVERIFY(place && std::fabs(place->x() - latitude) < 1e-9 && std::fabs(place->y() - longitude) < 1e-9);
    // Every reference point lands where it was placed when the fit is exact.
    for (const Georef::Point &point : reference.points)
        QVERIFY(QLineF(*transform->toPicture(point.latitude, point.longitude), point.pixel).length() < 1e-6);
}

namespace {

// A 3 x 3 grid of places a degree apart, 10 pixels a degree, north up; the point at
// moved by offset.
Georef grid(int at, const QPointF &offset)
{
    Georef result;
    result.projection = MapProjection::Kind::LonLat;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QPointF pixel(10 * column, 100 - 10 * row);
            result.points.append({pixel + (row * 3 + column == at ? offset : QPointF()), double(row), double(column)});
        }
    }
    return result;
}

// Towns of Brittany, Rennes far east of the others.
struct Town
{
    double latitude, longitude;
};
const Town brest{48.390, -4.486}, quimper{47.996, -4.102}, morlaix{48.578, -3.828}, lorient{47.748, -3.370},
        saintBrieuc{48.514, -2.765}, vannes{47.658, -2.760}, rennes{48.111, -1.680};

// The towns on a map as it is drawn, each pixel clicked to the nearest whole one, then
// those of wrong moved by their offsets: a capture of a map on line turned a little
// (Web Mercator, one scale both ways), or a map of its own scales for each axis and a
// slant (longitude and latitude).
Georef clicked(MapProjection::Kind projection, const QList<Town> &towns, const QMap<int, QPointF> &wrong = {})
{
    const bool mercator = projection == MapProjection::Kind::Mercator;
    // Web Mercator's plane is in metres: 0.009 pixels a metre, about 1000 a degree.
    const QTransform drawn = mercator ? QTransform(0.009 * 0.998, 0.009 * 0.06, 0.009 * 0.06, -0.009 * 0.998, 4700, 56000)
                                      : QTransform(720, 14, 9, -1050, 3500, 51500);
    Georef result;
    result.projection = projection;
    for (qsizetype i = 0; i < towns.size(); ++i) {
        const QPointF plane = *MapProjection::project(projection, towns[i].latitude, towns[i].longitude);
        const QPointF pixel = drawn.map(plane);
        result.points.append({QPointF(std::round(pixel.x()), std::round(pixel.y())) + wrong.value(int(i)),
                              towns[i].latitude, towns[i].longitude});
    }
    return result;
}

}

void TestGeoTransform::check_data()
{
    QTest::addColumn<Georef>("reference");
    QTest::addColumn<QList<int>>("wrong");
    QTest::addColumn<bool>("undecided");
    // Each point's error, and how near it must be: two pixels for points clicked to
    // whole pixels, which a fit carries farther to a point far from the others.
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<double>("within");

    using K = MapProjection::Kind;
    // The latitude a degree of longitude away from the equator on Web Mercator, whose
    // north is stretched: three places making a right angle with equal sides.
    const double north = qRadiansToDegrees(2 * std::atan(std::exp(M_PI / 180)) - M_PI / 2);
    const Points rightAngle{{QPointF(0, 1000), 0, 0}, {QPointF(1000, 1000), 0, 1}, {QPointF(0, 0), north, 0}};
    Points thirdOff = rightAngle;
    thirdOff[2].pixel = QPointF(500, 0);
    const double exact = 1e-6;

    QTest::newRow("Web Mercator, 2 points: no check")
            << georef(K::Mercator, rightAngle.mid(0, 2)) << QList<int>{} << false << QList<double>{} << exact;
    QTest::newRow("Web Mercator, 3 points agreeing")
            << georef(K::Mercator, rightAngle) << QList<int>{} << false << QList<double>{0, 0, 0} << exact;
    // The third point 500 pixels off: the similarity nearest to the three spreads it
    // over all of them, along the one way three points may disagree with a similarity,
    // (1 - i, i, 1) / 2 on the plane mirrored northwards, as complex numbers. Three
    // points tell that one is wrong, not which.
    QTest::newRow("Web Mercator, 3 points, the third 500 px off")
            << georef(K::Mercator, thirdOff) << QList<int>{} << true << QList<double>{125 * M_SQRT2, 125, 125} << exact;
    // Three points always fit a longitude / latitude map, whose axes scale apart.
    QTest::newRow("longitude / latitude, 3 points: no check")
            << georef(K::LonLat, thirdOff) << QList<int>{} << false << QList<double>{} << exact;
    // A square with one corner off: four points disagree with an affine fit only
    // along (1, -1, -1, 1) / 2, which takes a quarter of the error to each corner.
    QTest::newRow("longitude / latitude, 4 points, one 2 px off")
            << georef(K::LonLat, Points{{QPointF(0, 100), 0, 0}, {QPointF(10, 100), 0, 1},
                                        {QPointF(0, 90), 1, 0}, {QPointF(12, 90), 1, 1}})
            << QList<int>{} << false << QList<double>{0.5, 0.5, 0.5, 0.5} << exact;
    QTest::newRow("longitude / latitude, 4 points, one 500 px off")
            << georef(K::LonLat, Points{{QPointF(0, 1000), 0, 0}, {QPointF(1000, 1000), 0, 1},
                                        {QPointF(0, 0), 1, 0}, {QPointF(1500, 0), 1, 1}})
            << QList<int>{} << true << QList<double>{125, 125, 125, 125} << exact;
    // Nine points: the centre, at their mean, keeps 8/9 of its error and lends 1/9 to
    // each other point; within what a few clicks may miss by, no point is named.
    QTest::newRow("grid, the centre 5 px off")
            << grid(4, QPointF(5, 0)) << QList<int>{} << false
            << QList<double>{5 / 9.0, 5 / 9.0, 5 / 9.0, 5 / 9.0, 40 / 9.0, 5 / 9.0, 5 / 9.0, 5 / 9.0, 5 / 9.0} << exact;
    // Named, each point shows its distance to the fit of the others: exact.
    QTest::newRow("grid, a corner 20 px off") << grid(8, QPointF(0, 20)) << QList<int>{8} << false
                                              << QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 20} << exact;

    // One point wrong in every place, Rennes far from the others included: a longitude
    // typed wrong (445 px), or a latitude (0.9° of it on either map).
    const QList<Town> four{brest, quimper, morlaix, rennes};
    const QList<Town> five{brest, quimper, morlaix, lorient, rennes};
    const QList<Town> six{brest, quimper, morlaix, lorient, saintBrieuc, rennes};
    const QList<Town> seven{brest, quimper, morlaix, lorient, saintBrieuc, vannes, rennes};
    const QPointF longitudeTypo(445, 0);
    for (int at = 0; at < 4; ++at) {
        QList<double> errors(4, 0.0);
        errors[at] = 445;
        QTest::addRow("Web Mercator, 4 points, point %d wrong", at + 1)
                << clicked(K::Mercator, four, {{at, longitudeTypo}}) << QList<int>{at} << false << errors << 2.0;
    }
    for (int at = 0; at < 5; ++at) {
        QList<double> errors(5, 0.0);
        errors[at] = 445;
        QTest::addRow("longitude / latitude, 5 points, point %d wrong", at + 1)
                << clicked(K::LonLat, five, {{at, longitudeTypo}}) << QList<int>{at} << false << errors << 2.0;
    }
    for (int at : {0, 5}) {
        Georef typo = clicked(K::Mercator, six);
        typo.points[at].latitude += 0.9;
        const double off = QLineF(clicked(K::Mercator, {{typo.points[at].latitude, typo.points[at].longitude}})
                                          .points[0].pixel, typo.points[at].pixel).length();
        QList<double> errors(6, 0.0);
        errors[at] = off;
        QTest::addRow("Web Mercator, 6 points, latitude %d 0.9° wrong", at + 1)
                << typo << QList<int>{at} << false << errors << 2.0;
    }
    // Two wrong among seven: both named, on either map.
    const QPointF latitudeOff(0, -380);
    for (const auto &[first, second] : {std::pair{0, 1}, std::pair{2, 6}, std::pair{5, 6}, std::pair{0, 4}}) {
        QList<double> errors(7, 0.0);
        errors[first] = 445;
        errors[second] = 380;
        for (const K projection : {K::Mercator, K::LonLat}) {
            QTest::addRow("%s, 7 points, %d and %d wrong", projection == K::Mercator ? "Web Mercator" : "longitude / latitude",
                          first + 1, second + 1)
                    << clicked(projection, seven, {{first, longitudeTypo}, {second, latitudeOff}})
                    << QList<int>{first, second} << false << errors << 2.0;
        }
    }

    // Nothing named, though far from the others, Rennes is placed less surely by them.
    QTest::newRow("Web Mercator, 4 points clicked 2 px off")
            << clicked(K::Mercator, four, {{0, {2, 0}}, {1, {0, -2}}, {2, {-1, 1}}, {3, {1, 2}}}) << QList<int>{}
            << false << QList<double>{} << 0.0;
    // Two wrong among five: the three others cannot tell they agree.
    QTest::newRow("longitude / latitude, 5 points, 2 wrong")
            << clicked(K::LonLat, five, {{1, longitudeTypo}, {3, latitudeOff}}) << QList<int>{} << true
            << QList<double>{} << 0.0;
    // A map of longitudes and latitudes taken for Web Mercator: no point fits.
    Georef otherProjection = clicked(K::LonLat, seven);
    otherProjection.projection = K::Mercator;
    QTest::newRow("a longitude / latitude map taken for Web Mercator")
            << otherProjection << QList<int>{} << true << QList<double>{} << 0.0;
}

void TestGeoTransform::check()
{
    QFETCH(Georef, reference);
    QFETCH(QList<int>, wrong);
    QFETCH(bool, undecided);
    QFETCH(QList<double>, expected);
    QFETCH(double, within);
    const ReferenceCheck check(reference);
    QList<int> named;
    for (qsizetype at : check.wrong())
        named << int(at);
    QCOMPARE(named, wrong);
    QCOMPARE(check.undecided(), undecided);
    // Every point shows its error from the points that take a check on.
    QCOMPARE(check.errors().size(),
             reference.points.size() < ReferenceCheck::pointsToCheck(reference.projection) ? 0 : reference.points.size());
    if (expected.isEmpty())
        return;
    double sum = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QVERIFY2(std::fabs(check.errors()[i] - expected[i]) <= within,
                 qPrintable(QStringLiteral("point %1: %2").arg(i + 1).arg(check.errors()[i])));
        sum += wrong.contains(int(i)) ? 0 : expected[i];
    }
    QVERIFY(std::fabs(check.meanError() - sum / double(expected.size() - wrong.size())) <= within);
}

void TestGeoTransform::refused_data()
{
    QTest::addColumn<Georef>("reference");
    QTest::addColumn<QString>("said");

    using K = MapProjection::Kind;
    QTest::newRow("none") << georef(K::LonLat, {}) << "au moins deux points";
    QTest::newRow("one") << georef(K::Mercator, Points{{QPointF(1, 1), 48, -4}}) << "au moins deux points";
    QTest::newRow("two at one place on the map")
            << georef(K::LonLat, Points{{QPointF(5, 5), 0, 0}, {QPointF(5, 5), 1, 1}}) << "au même endroit";
    QTest::newRow("two at one place on the globe")
            << georef(K::LonLat, Points{{QPointF(5, 5), 1, 1}, {QPointF(50, 5), 1, 1}}) << "au même endroit";
    QTest::newRow("three in line on the globe")
            << georef(K::LonLat, Points{{QPointF(0, 0), 0, 0}, {QPointF(10, 3), 1, 1}, {QPointF(0, 30), 2, 2}})
            << "alignés";
    QTest::newRow("three in line on the map")
            << georef(K::LonLat, Points{{QPointF(0, 0), 0, 0}, {QPointF(10, 10), 0, 1}, {QPointF(20, 20), 1, 0}})
            << "alignés";
    QTest::newRow("beyond Web Mercator")
            << georef(K::Mercator, Points{{QPointF(0, 0), 0, 0}, {QPointF(10, 10), 86, 1}}) << "85,05";
}

void TestGeoTransform::refused()
{
    QFETCH(Georef, reference);
    QFETCH(QString, said);
    QString problem;
    QVERIFY(!GeoTransform::fit(reference, &problem));
    QVERIFY2(problem.contains(said), qPrintable(problem));
}

void TestGeoTransform::worldFile_data()
{
    QTest::addColumn<QString>("name");      // of the world file beside "carte.jpg"; empty for none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QPointF>("expected");   // where 48.5° N 4.5° W falls, or 0° 0° in metres
    QTest::addColumn<QString>("said");       // empty when it reads

    // A hundredth of a degree a pixel, the top-left pixel's centre at 49° N 5° W.
    QTest::newRow("degrees, .jgw") << "carte.jgw" << QByteArray("0.01\n0\n0\n-0.01\n-5.0\n49.0\n")
                                   << QPointF(50, 50) << QString();
    QTest::newRow("degrees, .WLD with blank lines and CRLF")
            << "carte.WLD" << QByteArray("0.01\r\n0\r\n\r\n0\r\n-0.01\r\n-5.0\r\n49.0\r\n") << QPointF(50, 50)
            << QString();
    // Ten metres a pixel, the top-left pixel's centre 500 km west of 0° and 6,200 km north.
    QTest::newRow("metres, .pgw") << "carte.pgw" << QByteArray("10\n0\n0\n-10\n-500000\n6200000\n")
                                  << QPointF(50000, 620000) << QString();
    QTest::newRow("five numbers") << "carte.jgw" << QByteArray("0.01\n0\n0\n-0.01\n-5.0\n") << QPointF()
                                  << "six nombres";
    QTest::newRow("a word") << "carte.jgw" << QByteArray("0.01\n0\n0\n-0.01\nouest\n49\n") << QPointF()
                            << "six nombres";
    QTest::newRow("pixels of no area") << "carte.bpw" << QByteArray("0.01\n0.01\n0.01\n0.01\n-5\n49\n")
                                       << QPointF() << "pas de transformation";
    QTest::newRow("no world file") << QString() << QByteArray() << QPointF() << "ni de fichier de calage";
}

void TestGeoTransform::worldFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QPointF, expected);
    QFETCH(QString, said);
    QTemporaryDir dir;
    if (!name.isEmpty()) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString problem;
    const auto transform = TrackImport::placing(Georef(), dir.filePath(QStringLiteral("carte.jpg")), &problem);
    QCOMPARE(bool(transform), said.isEmpty());
    QVERIFY2(problem.contains(said), qPrintable(problem));
    if (!transform)
        return;
    const bool degrees = expected.x() < 1000;
    const auto placed = degrees ? transform->toPicture(48.5, -4.5) : transform->toPicture(0, 0);
    QVERIFY(placed);
    QVERIFY2(QLineF(*placed, expected).length() < 1e-6, qPrintable(QStringLiteral("%1, %2").arg(placed->x()).arg(placed->y())));
}

QTEST_GUILESS_MAIN(TestGeoTransform)
#include "tst_geotransform.moc"
