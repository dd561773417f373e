/*
 * Tests GPX reading and track import. The helper read() passes bytes through an in-memory buffer
 * to GpxReader::read, and gpx() wraps a body in a GPX 1.1 document so each case writes only its
 * tracks or routes. The cases check which points are read and in what order, and how times with
 * offsets, milliseconds or no time at all come out as millisecond counts. Other rows check the
 * French message fragment given for each refused input. backwardTimes writes a track to a
 * temporary file, fits a two-point reference to it and imports it through TrackImport::read, then
 * checks the dropped points, whether the route can be paced, the message and the piece starts.
 */
#include "route/GpxReader.h"
#include "route/IsoTime.h"
#include "route/TrackImport.h"
#include "sequence/AnimationOptions.h"

#include <QBuffer>
#include <QtTest>

namespace {

// Copies the text because QBuffer takes a pointer to a modifiable QByteArray; the buffer reads
// from that local copy, which lives until the reader returns.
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
    void backwardTimes_data();
    void backwardTimes();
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
    // The four points are three from the first track's two segments and one from the second track;
    // the route point and the point inside extensions are not counted.
    QCOMPARE(points->size(), 4);
    const double latitudes[] = {48.3904, 48.3910, -33.5, 0};
    const double longitudes[] = {-4.4861, -4.4850, 151.25, 180};
    const qint64 start = *IsoTime::parse(u"2024-05-01T09:30:00Z");
    // 11:30:05 at +02:00 is 09:30:05 UTC, 5000 ms after start; the third point keeps its 250 ms;
    // the last point has no time element, so it has no time.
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
    // The only track has an empty segment, so the points come from the routes, both of them, three
    // in all.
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
    // chopped(12) removes the 7 bytes of the closing tag and newline and the 5 of ="2">, so the
    // text stops inside the point's tag.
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
    // A DTD is refused even when it declares no entity.
    QTest::newRow("plain DTD") << QByteArray("<!DOCTYPE gpx SYSTEM \"gpx.dtd\"><gpx/>") << "DTD";
    // An entity that was never declared fails as an XML error, and its message names a line.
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

void TestGpxReader::backwardTimes_data()
{
    // Each point's time in seconds ("-" for none), "|" between segments of a track,
    // "/" between tracks.
    QTest::addColumn<QString>("track");
    // The points left out, counting from 0 in the file.
    QTest::addColumn<QList<int>>("dropped");
    // Whether the route made of it, a leg for each track, may be paced by its times.
    QTest::addColumn<bool>("paced");
    QTest::addColumn<QString>("said");

    QTest::newRow("in order") << "0 10 20 30" << QList<int>{} << true << "";
    // Equal times count as in order.
    QTest::newRow("equal times") << "0 10 10 20" << QList<int>{} << true << "";
    QTest::newRow("a point back") << "0 10 5 20 30" << QList<int>{2} << true
                                  << "l'heure du point 3 de la trace « t.gpx » recule : ce point est laissé de côté";
    QTest::newRow("two points back, apart")
            << "0 10 5 20 30 25 40" << QList<int>{2, 5} << true
            << "les heures des points 3 et 6 de la trace « t.gpx » reculent : ces points sont laissés de côté";
    // The check crosses segment bounds: the 5 after the 10 is dropped even though it opens a new
    // segment.
    QTest::newRow("the first of a segment back") << "0 10 | 5 20 30" << QList<int>{2} << true << "l'heure du point 3";
    // Tracks are checked apart: the second track starting at 0 after 120 drops nothing, and only
    // the 105 inside the first track is dropped.
    QTest::newRow("each track on its own") << "100 110 105 120 / 0 10 20" << QList<int>{2} << true << "l'heure du point 3";
    // No single point explains it: the points all stay, and the times cannot pace.
    QTest::newRow("the last back") << "0 10 20 15" << QList<int>{} << false << "";
    QTest::newRow("the first ahead") << "50 10 20 30" << QList<int>{} << false << "";
    QTest::newRow("the clock set back") << "0 10 20 5 15 25" << QList<int>{} << false << "";
    // No single point removed puts these in order: without the 5, the 6 still falls behind the 30,
    // and the reverse holds too.
    QTest::newRow("two in a row back") << "0 30 5 6 40" << QList<int>{} << false << "";
    QTest::newRow("one track mended, the other not")
            << "0 10 5 20 / 0 20 10 5 30" << QList<int>{2} << false << "l'heure du point 3";
    QTest::newRow("a point without a time") << "0 20 - 5 30" << QList<int>{} << false << "";
}

// A zigzag every point of which stays in the route, 100 pixels a side.
void TestGpxReader::backwardTimes()
{
    QFETCH(QString, track);
    QFETCH(QList<int>, dropped);
    QFETCH(bool, paced);
    QFETCH(QString, said);
    QByteArray body = "<trk><trkseg>";
    int count = 0;
    // Each token is a time in seconds, or a separator that closes the current segment, or the
    // current track and segment, and opens new ones.
    for (const QString &token : track.split(QLatin1Char(' '))) {
        if (token == QLatin1String("|")) {
            body += "</trkseg><trkseg>";
        } else if (token == QLatin1String("/")) {
            body += "</trkseg></trk><trk><trkseg>";
        } else {
            // A time of 65 seconds becomes 09:01:05; a dash writes no time element at all.
            const QString time = token == QLatin1String("-")
                    ? QString()
                    : QStringLiteral("<time>2024-05-01T09:%1:%2Z</time>")
                              .arg(token.toInt() / 60, 2, 10, QLatin1Char('0'))
                              .arg(token.toInt() % 60, 2, 10, QLatin1Char('0'));
            // Latitude alternates between 0 and 0.01 while longitude steps by 0.01, so each point
            // is one step of the zigzag.
            body += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">%3</trkpt>")
                            .arg(count % 2 * 0.01).arg(count * 0.01).arg(time).toUtf8();
            ++count;
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.gpx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(gpx(body + "</trkseg></trk>"));
    file.close();
    Georef georef;
    georef.projection = MapProjection::Kind::LonLat;
    // Two points 10000 pixels apart for one degree of longitude on the equator, so 0.01° maps to
    // 100 pixels.
    georef.points = {{QPointF(0, 1000), 0, 0}, {QPointF(10000, 1000), 0, 1}};
    QString problem;
    const auto placed = GeoTransform::fit(georef, &problem);
    QVERIFY2(placed, qPrintable(problem));

    const auto imported = TrackImport::read(path, *placed, TrackImport::defaultTolerance, &problem);
    QVERIFY2(imported, qPrintable(problem));
    QList<int> left;
    for (qsizetype index : imported->dropped)
        left << int(index);
    QCOMPARE(left, dropped);
    // Every point that is not dropped keeps a pixel.
    QCOMPARE(imported->pixels.size(), count - dropped.size());
    const QList<RoutePoint> points = imported->points(4, Qt::red, 0, true);
    // The route counts as paced exactly when timingProblem returns an empty message.
    QCOMPARE(AnimationOptions::timingProblem(points).isEmpty(), paced);
    const QString message = imported->droppedMessage(QStringLiteral("t.gpx"));
    // Only the start of the message is compared, so a row may give just its opening words.
    QVERIFY2(said.isEmpty() ? message.isEmpty() : message.startsWith(said), qPrintable(message));
    // A piece of the recording starts at each segment's or track's first point kept,
    // past the file's first.
    QCOMPARE(imported->pieceStarts.count(true), track.count(QLatin1Char('|')) + track.count(QLatin1Char('/')));
}

QTEST_GUILESS_MAIN(TestGpxReader)
#include "tst_gpxreader.moc"
