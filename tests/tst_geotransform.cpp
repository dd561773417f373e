#include "route/GeoTransform.h"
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
    void errors_data();
    void errors();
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

}

void TestGeoTransform::errors_data()
{
    QTest::addColumn<Georef>("reference");
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<QList<int>>("standingOut");

    using K = MapProjection::Kind;
    // The latitude a degree of longitude away from the equator on Web Mercator, whose
    // north is stretched: three places making a right angle with equal sides.
    const double north = qRadiansToDegrees(2 * std::atan(std::exp(M_PI / 180)) - M_PI / 2);
    const Points rightAngle{{QPointF(0, 1000), 0, 0}, {QPointF(1000, 1000), 0, 1}, {QPointF(0, 0), north, 0}};
    Points thirdOff = rightAngle;
    thirdOff[2].pixel = QPointF(500, 0);

    QTest::newRow("Web Mercator, 2 points: no check")
            << georef(K::Mercator, rightAngle.mid(0, 2)) << QList<double>{} << QList<int>{};
    QTest::newRow("Web Mercator, 3 points agreeing")
            << georef(K::Mercator, rightAngle) << QList<double>{0, 0, 0} << QList<int>{};
    // The third point 500 pixels off: each pair puts the third elsewhere. Three points
    // tell that one is wrong, not which: none stands out.
    QTest::newRow("Web Mercator, 3 points, the third 500 px off")
            << georef(K::Mercator, thirdOff) << QList<double>{250 * M_SQRT2, 500, 500} << QList<int>{};
    // Three points always fit a longitude / latitude map, whose axes scale apart.
    QTest::newRow("longitude / latitude, 3 points: no check")
            << georef(K::LonLat, thirdOff) << QList<double>{} << QList<int>{};
    // A square with one corner 2 pixels off: the other three put it 2 pixels away,
    // and with it each of them 2 pixels away too.
    QTest::newRow("longitude / latitude, 4 points, one 2 px off")
            << georef(K::LonLat, Points{{QPointF(0, 100), 0, 0}, {QPointF(10, 100), 0, 1},
                                        {QPointF(0, 90), 1, 0}, {QPointF(12, 90), 1, 1}})
            << QList<double>{2, 2, 2, 2} << QList<int>{};
    QTest::newRow("longitude / latitude, 4 points, one 500 px off")
            << georef(K::LonLat, Points{{QPointF(0, 1000), 0, 0}, {QPointF(1000, 1000), 0, 1},
                                        {QPointF(0, 0), 1, 0}, {QPointF(1500, 0), 1, 1}})
            << QList<double>{500, 500, 500, 500} << QList<int>{};
    // Nine points: the others agree, the one moved stands out.
    QTest::newRow("grid, the centre 5 px off")
            << grid(4, QPointF(5, 0)) << QList<double>{1, 10 / 13.0, 1, 10 / 13.0, 5, 10 / 13.0, 1, 10 / 13.0, 1}
            << QList<int>{4};
    QTest::newRow("grid, a corner 10 px off")
            << grid(8, QPointF(0, 10))
            << QList<double>{4, 10 / 13.0, 2, 10 / 13.0, 1.25, 50 / 13.0, 2, 50 / 13.0, 10} << QList<int>{8};
    // Far above the others, yet within what a click may miss by.
    QTest::newRow("grid, the centre 1 px off")
            << grid(4, QPointF(1, 0))
            << QList<double>{0.2, 2 / 13.0, 0.2, 2 / 13.0, 1, 2 / 13.0, 0.2, 2 / 13.0, 0.2} << QList<int>{};
}

void TestGeoTransform::errors()
{
    QFETCH(Georef, reference);
    QFETCH(QList<double>, expected);
    QFETCH(QList<int>, standingOut);
    QString problem;
    const auto transform = GeoTransform::fit(reference, &problem);
    QVERIFY2(transform, qPrintable(problem));
    QCOMPARE(transform->errors().size(), expected.size());
    double sum = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QVERIFY2(std::fabs(transform->errors()[i] - expected[i]) < 1e-6,
                 qPrintable(QStringLiteral("point %1: %2").arg(i + 1).arg(transform->errors()[i])));
        QCOMPARE(transform->standsOut(i), standingOut.contains(int(i)));
        sum += expected[i];
    }
    QVERIFY(std::fabs(transform->meanError() - (expected.isEmpty() ? 0 : sum / expected.size())) < 1e-6);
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
