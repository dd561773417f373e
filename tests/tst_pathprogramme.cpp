// The planner of the camera's paths: the bounds hold exactly, the acceleration's cap
// holds across its windows, and where it cannot hold the bounds win.

#include "sequence/PathProgramme.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

class TestPathProgramme : public QObject
{
    Q_OBJECT

private slots:
    void planKeepsItsBoundsAndCap_data();
    void planKeepsItsBoundsAndCap();
};

void TestPathProgramme::planKeepsItsBoundsAndCap_data()
{
    QTest::addColumn<QList<double>>("lower");
    QTest::addColumn<QList<double>>("upper");
    QTest::addColumn<QList<double>>("target");
    QTest::addColumn<double>("cap");
    QTest::addColumn<bool>("capCanHold");
    QList<double> lower, upper, target;
    // The target leaves the bounds for a hundred frames: the path rests on the upper one.
    for (int k = 0; k < 200; ++k) {
        lower << 0;
        upper << 100;
        target << (k >= 50 && k < 150 ? 150 : 50);
    }
    QTest::newRow("a target beyond a bound") << lower << upper << target << 0.5 << true;
    // A wave over several windows, the bounds close around it.
    lower.clear(), upper.clear(), target.clear();
    for (int k = 0; k < 4000; ++k) {
        target << 300 * std::sin(k / 150.0);
        lower << target.last() - 40;
        upper << target.last() + 40;
    }
    QTest::newRow("a wave over windows") << lower << upper << target << 0.1 << true;
    // The bounds jump by 40 in one frame: no path keeps the cap, and the bounds win.
    lower.clear(), upper.clear(), target.clear();
    for (int k = 0; k < 100; ++k) {
        lower << (k < 50 ? -10 : 50);
        upper << (k < 50 ? 10 : 60);
        target << (k < 50 ? 0 : 55);
    }
    QTest::newRow("a jump no cap allows") << lower << upper << target << 0.1 << false;
}

void TestPathProgramme::planKeepsItsBoundsAndCap()
{
    QFETCH(QList<double>, lower);
    QFETCH(QList<double>, upper);
    QFETCH(QList<double>, target);
    QFETCH(double, cap);
    QFETCH(bool, capCanHold);
    const double s = 25;
    PathProgramme programme({lower.begin(), lower.end()}, {upper.begin(), upper.end()},
                            {target.begin(), target.end()}, {1 / (s * s), 1 / s, 1, s});
    programme.limitAcceleration(std::vector<double>(size_t(target.size()), cap));
    const std::vector<double> path = programme.solve();
    QCOMPARE(path.size(), size_t(target.size()));
    for (size_t k = 0; k < path.size(); ++k)
        QVERIFY2(path[k] >= lower[qsizetype(k)] && path[k] <= upper[qsizetype(k)],
                 qPrintable(QStringLiteral("frame %1: %2").arg(k).arg(path[k])));
    if (capCanHold) {
        // At rest before the first frame and after the last.
        const auto at = [&](qint64 k) { return path[size_t(std::clamp<qint64>(k, 0, qint64(path.size()) - 1))]; };
        for (qint64 k = 0; k < qint64(path.size()); ++k) {
            const double change = at(k + 1) - 2 * at(k) + at(k - 1);
            QVERIFY2(std::abs(change) <= cap * (1 + 1e-9), qPrintable(QStringLiteral("frame %1: %2").arg(k).arg(change)));
        }
    }
    // A bound the target lies beyond is reached exactly, not within a tolerance.
    const auto highest = std::max_element(target.begin(), target.end());
    if (*highest > upper[highest - target.begin()])
        QCOMPARE(*std::max_element(path.begin(), path.end()), upper[highest - target.begin()]);
    QVERIFY(programme.solve() == path);
}

QTEST_MAIN(TestPathProgramme)
#include "tst_pathprogramme.moc"
