/*
 * Checks AngleText::parse against a table of coordinate strings, each read for one axis.
 * parse_data builds rows of text, axis, expected validity and expected degrees, and parse runs the
 * parser once per row. Degrees are compared only for valid rows, so the 0.0 given to invalid rows
 * is never read.
 */
#include "route/AngleText.h"

#include <QtTest>

// Registering the enum as a metatype lets QTest::addColumn and QFETCH carry it as a column type.
Q_DECLARE_METATYPE(AngleText::Axis)

class TestAngleText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestAngleText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AngleText::Axis>("axis");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("degrees");

    const auto lat = AngleText::Axis::Latitude;
    const auto lon = AngleText::Axis::Longitude;
    QTest::newRow("decimal point") << "48.3904" << lat << true << 48.3904;
    // A comma is accepted as the decimal separator, and the surrounding spaces are trimmed.
    QTest::newRow("decimal comma, negative") << " -4,4861 " << lon << true << -4.4861;
    QTest::newRow("whole") << "180" << lon << true << 180.0;
    // 48 + 23/60 + 25/3600.
    QTest::newRow("DMS north") << "48°23'25\"N" << lat << true << 48.390277777777778;
    // West may be written O as well as W, and a western letter negates the value: 4 + 29/60 +
    // 10/3600 = 4.486111… becomes −4.486111….
    QTest::newRow("DMS spaced, primes, west as O") << "4° 29′ 10″ O" << lon << true << -4.4861111111111111;
    QTest::newRow("DMS west as W, letter first") << "W 4°29'10\"" << lon << true << -4.4861111111111111;
    QTest::newRow("DMS south, decimal seconds") << "33°30'0,5\"S" << lat << true << -33.500138888888889;
    // The minutes may carry the fraction: 48 + 23.5/60 = 48.391666….
    QTest::newRow("degrees and decimal minutes") << "48°23.5'N" << lat << true << 48.391666666666667;
    QTest::newRow("spaces only") << "48 23 25 N" << lat << true << 48.390277777777778;
    QTest::newRow("east in lower case") << "4°29'10\"e" << lon << true << 4.4861111111111111;
    QTest::newRow("two apostrophes for seconds") << "48°23'25''N" << lat << true << 48.390277777777778;

    QTest::newRow("empty") << "" << lat << false << 0.0;
    QTest::newRow("words") << "nord" << lat << false << 0.0;
    // Latitude stops at 90; the longitude row shows that one second past 180 fails.
    QTest::newRow("latitude beyond the pole") << "90.0001" << lat << false << 0.0;
    QTest::newRow("longitude beyond") << "180°0'1\"E" << lon << false << 0.0;
    QTest::newRow("east on a latitude") << "48°23'25\"E" << lat << false << 0.0;
    QTest::newRow("north on a longitude") << "4°29'N" << lon << false << 0.0;
    // A minus sign together with a hemisphere letter is rejected rather than applied twice.
    QTest::newRow("sign and hemisphere") << "-48°23'25\"N" << lat << false << 0.0;
    QTest::newRow("two hemispheres") << "N48°23'25\"S" << lat << false << 0.0;
    // Minutes must stay below 60; the next row shows that only the last field given may carry a
    // fraction.
    QTest::newRow("60 minutes") << "48°60'N" << lat << false << 0.0;
    QTest::newRow("fraction before minutes") << "48.5°30'N" << lat << false << 0.0;
    QTest::newRow("two decimal separators") << "48.39.04" << lat << false << 0.0;
}

void TestAngleText::parse()
{
    QFETCH(QString, text);
    QFETCH(AngleText::Axis, axis);
    QFETCH(bool, valid);
    QFETCH(double, degrees);
    const auto parsed = AngleText::parse(text, axis);
    // bool(parsed) tests whether the optional holds a value, so an invalid row must give an empty
    // result.
    QCOMPARE(bool(parsed), valid);
    // The 1e-12 tolerance absorbs rounding in the sums of degrees, minutes and seconds. On
    // failure, the parsed value is printed to 17 significant digits.
    if (valid)
        QVERIFY2(std::fabs(*parsed - degrees) < 1e-12, qPrintable(QString::number(*parsed, 'g', 17)));
}

QTEST_GUILESS_MAIN(TestAngleText)
#include "tst_angletext.moc"
