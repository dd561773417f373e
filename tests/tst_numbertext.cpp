/*
 * Runs NumberText::toWhole over a table of texts with the bounds of a signed 16-bit integer. For
 * each text it checks whether the text converts and, if so, to which whole number. The rows cover
 * plain, padded and negative numbers, the rounding of fractions, both edges of the range, and text
 * that is not a finite number.
 */
#include "platform/NumberText.h"

#include <QtTest>

#include <limits>

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void toWhole_data();
    void toWhole();
};

void TestNumberText::toWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<qint64>("value");

    QTest::newRow("plain") << "42" << true << qint64(42);
    QTest::newRow("spaces around") << "  7 " << true << qint64(7);
    QTest::newRow("negative") << "-3" << true << qint64(-3);
    // Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -2.5 gives -2.
    QTest::newRow("half to even, down") << "2.5" << true << qint64(2);
    QTest::newRow("half to even, up") << "3.5" << true << qint64(4);
    QTest::newRow("negative half to even") << "-2.5" << true << qint64(-2);
    QTest::newRow("nearest") << "2.6" << true << qint64(3);
    QTest::newRow("top of range") << "32767" << true << qint64(32767);
    QTest::newRow("bottom of range") << "-32768" << true << qint64(-32768);
    QTest::newRow("above range") << "32768" << false << qint64(0);
    // Rounding comes before the range check: 32767.5 is a half, its even neighbour is 32768, one
    // past the maximum, so the text does not convert.
    QTest::newRow("rounds into overflow") << "32767.5" << false << qint64(0);
    QTest::newRow("below range") << "-32769" << false << qint64(0);
    QTest::newRow("letters") << "abc" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << "   " << false << qint64(0);
    QTest::newRow("infinity") << "inf" << false << qint64(0);
    QTest::newRow("not a number") << "nan" << false << qint64(0);
}

void TestNumberText::toWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(qint64, value);
    const std::optional<qint64> result = NumberText::toWhole(text, std::numeric_limits<qint16>::min(),
                                                             std::numeric_limits<qint16>::max());
    QCOMPARE(result.has_value(), converts);
    // The value is compared only on success, so the zero in failing rows is never read.
    if (converts)
        QCOMPARE(*result, value);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
