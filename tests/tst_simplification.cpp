#include "route/TrackSimplifier.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The position the kept points give at each original point's time (or, without
// times, the nearest place on the kept line), and how far the point lies from it.
double worstGap(const QList<QPointF> &positions, const QList<qint64> &times, const QList<qsizetype> &kept)
{
    double worst = 0;
    for (qsizetype s = 0; s + 1 < kept.size(); ++s) {
        const qsizetype first = kept[s], last = kept[s + 1];
        const QPointF a = positions[first], b = positions[last];
        for (qsizetype k = first; k <= last; ++k) {
            QPointF on;
            if (!times.isEmpty() && times[last] > times[first]) {
                on = a + (b - a) * (double(times[k] - times[first]) / double(times[last] - times[first]));
            } else {
                const QLineF line(a, b);
                const double f = line.length() > 0
                        ? std::clamp(QPointF::dotProduct(positions[k] - a, b - a) / (line.length() * line.length()), 0.0, 1.0)
                        : 0.0;
                on = a + (b - a) * f;
            }
            worst = std::max(worst, QLineF(on, positions[k]).length());
        }
    }
    return worst;
}

// A wandering ride of count points, a second apart, turning and changing speed
// gently, with a stop of stopped points at its middle.
void walk(qsizetype count, qsizetype stopped, QList<QPointF> &positions, QList<qint64> &times)
{
    QRandomGenerator random(21);
    QPointF at(500, 500);
    double heading = 0;
    double speed = 2;
    for (qsizetype i = 0; i < count; ++i) {
        positions << at;
        times << i * 1000;
        const bool stopping = i >= count / 2 && i < count / 2 + stopped;
        if (!stopping) {
            heading += (random.generateDouble() - 0.5) * 0.1;
            speed = std::clamp(speed + (random.generateDouble() - 0.5) * 0.2, 1.0, 3.0);
            at += QPointF(std::cos(heading), std::sin(heading)) * speed;
        }
    }
}

}

class TestSimplification : public QObject
{
    Q_OBJECT

private slots:
    void staysWithinTolerance_data();
    void staysWithinTolerance();
    void stopSurvivesAsTwoPoints();
    void fewPoints();
};

void TestSimplification::staysWithinTolerance_data()
{
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("timed");

    for (double tolerance : {0.25, 1.0, 4.0}) {
        QTest::addRow("%g px, position and time", tolerance) << tolerance << true;
        QTest::addRow("%g px, position alone", tolerance) << tolerance << false;
    }
}

void TestSimplification::staysWithinTolerance()
{
    QFETCH(double, tolerance);
    QFETCH(bool, timed);
    QList<QPointF> positions;
    QList<qint64> times;
    walk(10000, 600, positions, times);
    if (!timed)
        times.clear();

    const QList<qsizetype> kept = TrackSimplifier::keep(positions, times, tolerance);
    QCOMPARE(kept.constFirst(), 0);
    QCOMPARE(kept.constLast(), positions.size() - 1);
    QVERIFY(std::is_sorted(kept.cbegin(), kept.cend()));
    const double gap = worstGap(positions, times, kept);
    QVERIFY2(gap <= tolerance, qPrintable(QStringLiteral("%1 px off").arg(gap)));
    // It does simplify, even at a quarter pixel.
    QVERIFY2(kept.size() < positions.size() / 5, qPrintable(QString::number(kept.size())));
}

void TestSimplification::stopSurvivesAsTwoPoints()
{
    // A straight road at 10 pixels a second, with twenty minutes standing still at
    // its middle.
    QList<QPointF> positions;
    QList<qint64> times;
    for (int i = 0; i <= 100; ++i) {
        positions << QPointF(i * 10, 50);
        times << i * 1000;
    }
    const qint64 pause = 20 * 60 * 1000;
    for (int i = 1; i <= 1200; ++i) {
        positions << QPointF(1000, 50);
        times << 100 * 1000 + i * 1000;
    }
    for (int i = 1; i <= 100; ++i) {
        positions << QPointF(1000 + i * 10, 50);
        times << 100 * 1000 + pause + i * 1000;
    }

    // In time: the start, where it stops, where it leaves, the end.
    QCOMPARE(TrackSimplifier::keep(positions, times, 1.0), (QList<qsizetype>{0, 100, 1300, 1400}));
    // In space alone, the road is one straight line.
    QCOMPARE(TrackSimplifier::keep(positions, {}, 1.0), (QList<qsizetype>{0, 1400}));
}

void TestSimplification::fewPoints()
{
    QCOMPARE(TrackSimplifier::keep({}, {}, 1.0), QList<qsizetype>{});
    QCOMPARE(TrackSimplifier::keep({QPointF(3, 4)}, {0}, 1.0), QList<qsizetype>{0});
    // Two points at one place at one time stay two: the route needs a start and an end.
    QCOMPARE(TrackSimplifier::keep({QPointF(3, 4), QPointF(3, 4)}, {}, 1.0), (QList<qsizetype>{0, 1}));
    // Three at one place, the middle one goes.
    QCOMPARE(TrackSimplifier::keep({QPointF(3, 4), QPointF(3, 4), QPointF(3, 4)}, {0, 0, 0}, 1.0),
             (QList<qsizetype>{0, 2}));
}

QTEST_GUILESS_MAIN(TestSimplification)
#include "tst_simplification.moc"
