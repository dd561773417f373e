#include "route/GpxReader.h"
#include "route/IsoTime.h"

#include <QBuffer>
#include <QtTest>

namespace {

std::optional<QList<GpxReader::Point>> read(const QByteArray &text, QString *problem)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return GpxReader::read(buffer, problem);
}

QByteArray gpx(const QByteArray &body)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">)"
            + body + "</gpx>\n";
}

}

class TestGpxReader : public QObject
{
    Q_OBJECT

private slots:
    void readsTrackPointsInOrder();
    void routePointsWhenNoTrack();
    void refused_data();
    void refused();
};

void TestGpxReader::readsTrackPointsInOrder()
{
    // Two tracks, the first with two segments; times in UTC, with an offset, with
    // milliseconds, missing; a time of the metadata and a point in an extension that
    // are none of the track's; a route that is ignored beside a track.
    const QByteArray text = gpx(R"(
<metadata><time>2020-01-01T00:00:00Z</time></metadata>
<rte><rtept lat="1" lon="1"/></rte>
<trk><name>Matin</name>
  <trkseg>
    <trkpt lat="48.3904" lon="-4.4861"><ele>12</ele><time>2024-05-01T09:30:00Z</time></trkpt>
    <trkpt lat=" 48.3910 " lon="-4.4850"><time>2024-05-01T11:30:05+02:00</time>
      <extensions><trkpt lat="0" lon="0"/><time>1999-01-01T00:00:00Z</time></extensions></trkpt>
  </trkseg>
  <trkseg><trkpt lat="-33.5" lon="151.25"><time>2024-05-01T09:30:10.250Z</time></trkpt></trkseg>
</trk>
<trk><trkseg><trkpt lat="0" lon="180"/></trkseg></trk>
)");
    QString problem;
    const auto points = read(text, &problem);
    QVERIFY2(points, qPrintable(problem));
    QCOMPARE(points->size(), 4);
    const double latitudes[] = {48.3904, 48.3910, -33.5, 0};
    const double longitudes[] = {-4.4861, -4.4850, 151.25, 180};
    const qint64 start = *IsoTime::parse(u"2024-05-01T09:30:00Z");
    const std::optional<qint64> times[] = {start, start + 5000, start + 10250, std::nullopt};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(points->at(i).latitude, latitudes[i]);
        QCOMPARE(points->at(i).longitude, longitudes[i]);
        QCOMPARE(points->at(i).time, times[i]);
    }
}

void TestGpxReader::routePointsWhenNoTrack()
{
    QString problem;
    const auto points = read(gpx(R"(<trk><trkseg/></trk>
<rte><rtept lat="10" lon="20"><time>2024-05-01T09:30:00</time></rtept><rtept lat="11" lon="21"/></rte>
<rte><rtept lat="12" lon="22"/></rte>)"),
                             &problem);
    QVERIFY2(points, qPrintable(problem));
    QCOMPARE(points->size(), 3);
    QCOMPARE(points->at(2).latitude, 12.0);
    // A time naming no offset is UTC.
    QCOMPARE(points->at(0).time, IsoTime::parse(u"2024-05-01T09:30:00Z"));
    QVERIFY(!points->at(1).time);
}

void TestGpxReader::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("said");

    QTest::newRow("not XML") << QByteArray("GPX? non.") << "XML";
    QTest::newRow("empty") << QByteArray() << "XML";
    QTest::newRow("cut short") << gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"2\">").chopped(12) << "s'arrête avant la fin";
    QTest::newRow("tags crossed") << gpx("<trk><trkseg></trk></trkseg>") << "XML bien formé";
    QTest::newRow("not GPX") << QByteArray("<kml><Placemark/></kml>") << "pas un fichier GPX";
    QTest::newRow("no points") << gpx("<trk><name>vide</name><trkseg/></trk>") << "aucun point";
    QTest::newRow("no latitude") << gpx("<trk><trkseg><trkpt lon=\"2\"/></trkseg></trk>") << "pas de « lat »";
    QTest::newRow("latitude as text") << gpx("<trk><trkseg><trkpt lat=\"nord\" lon=\"2\"/></trkseg></trk>")
                                      << "pas de « lat »";
    QTest::newRow("no longitude") << gpx("<rte><rtept lat=\"2\"/></rte>") << "pas de « lon »";
    QTest::newRow("latitude beyond the pole")
            << gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/>\n<trkpt lat=\"90.5\" lon=\"2\"/></trkseg></trk>")
            << "latitude hors de -90 à 90 ou une longitude hors de -180 à 180 (90.5, 2) (ligne 3)";
    QTest::newRow("longitude beyond")
            << gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"-180.01\"/></trkseg></trk>") << "hors de -180 à 180";
    // The smallest of the exponential entity bombs: refused before anything expands.
    QTest::newRow("entity bomb")
            << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE gpx [<!ENTITY a "1234567890"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>
<gpx><trk><trkseg><trkpt lat="1" lon="2"><name>&c;</name></trkpt></trkseg></trk></gpx>)")
            << "DTD ou des entités";
    QTest::newRow("external entity")
            << QByteArray(R"(<?xml version="1.0"?><!DOCTYPE gpx [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<gpx><trk><trkseg><trkpt lat="1" lon="2"><name>&x;</name></trkpt></trkseg></trk></gpx>)")
            << "DTD ou des entités";
    QTest::newRow("plain DTD") << QByteArray("<!DOCTYPE gpx SYSTEM \"gpx.dtd\"><gpx/>") << "DTD";
    QTest::newRow("undeclared entity")
            << gpx("<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><name>&x;</name></trkpt></trkseg></trk>") << "ligne";
}

void TestGpxReader::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, said);
    QString problem;
    QVERIFY(!read(text, &problem));
    QVERIFY2(problem.contains(said), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestGpxReader)
#include "tst_gpxreader.moc"
