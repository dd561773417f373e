/*
 * Checks the French wording helpers in one data-driven test. Each row holds text built by Plural
 * or RunProgress next to the exact string it must equal, and counts() only compares the two. The
 * rows cover the singular/plural switch at two, decimal commas, lists of numbers joined into a
 * phrase, and the progress lines of a run.
 */
#include "app/RunProgress.h"
#include "platform/Plural.h"

#include <QtTest>

// Our French counts: the noun agrees with its number, singular below two.
class TestPlural : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
};

void TestPlural::counts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // count puts the number before the noun, while noun returns the noun alone and picks it from a
    // fractional value, so 1.9 still takes the singular.
    const auto images = [](qint64 count) { return Plural::count(count, QStringLiteral("image"), QStringLiteral("images")); };
    const auto pixels = [](double count) { return Plural::noun(count, QStringLiteral("pixel"), QStringLiteral("pixels")); };
    QTest::newRow("0 image") << images(0) << QStringLiteral("0 image");
    QTest::newRow("1 image") << images(1) << QStringLiteral("1 image");
    QTest::newRow("2 images") << images(2) << QStringLiteral("2 images");
    // Thousands grouping is part of the expected text: 1234 must come out with the separator
    // written in the expected string.
    QTest::newRow("thousands") << images(1234) << QStringLiteral("1\u202f234 images");
    QTest::newRow("0,0 pixel") << pixels(0) << QStringLiteral("pixel");
    QTest::newRow("1,9 pixel") << pixels(1.9) << QStringLiteral("pixel");
    QTest::newRow("2,0 pixels") << pixels(2) << QStringLiteral("pixels");
    QTest::newRow("451,2 pixels") << pixels(451.2) << QStringLiteral("pixels");
    // numbers adds one to each value, so 2 reads 3. It joins the last two with "et" and the others
    // with commas.
    QTest::newRow("one point named") << Plural::numbers({2}) << QStringLiteral("3");
    QTest::newRow("two points named") << Plural::numbers({2, 5}) << QStringLiteral("3 et 6");
    QTest::newRow("three points named") << Plural::numbers({2, 5, 8}) << QStringLiteral("3, 6 et 9");
    // Below a tenth of a second, hundredths: one frame is no 0,0 s.
    QTest::newRow("one frame's length") << RunProgress::lengthText(1, 25) << QStringLiteral("0,04 s");
    QTest::newRow("two frames' length") << RunProgress::lengthText(2, 25) << QStringLiteral("0,08 s");
    // 3 frames at 25 a second last 0,12 s, which is at least a tenth, so a single decimal is kept:
    // 0,1 s.
    QTest::newRow("three frames' length") << RunProgress::lengthText(3, 25) << QStringLiteral("0,1 s");

    // Where they show.
    RunProgress none(0);
    // A run of no frame still reads "image" in the singular, since 0 is below two.
    none.update(0, 0, 0);
    QTest::newRow("a run of no frame") << none.runningText() << QStringLiteral("0 sur 0 image · 0 Mo");
    QTest::newRow("nothing written") << none.finishedText(QStringLiteral("/srv"))
                                     << QStringLiteral("0 image écrite dans /srv (0 Mo, 0,0 s)");
    RunProgress one(1);
    one.update(1, 0, 0);
    QTest::newRow("one written") << one.finishedText(QStringLiteral("/srv"))
                                 << QStringLiteral("1 image écrite dans /srv (0 Mo, 0,0 s)");
    QTest::newRow("stopped after none") << RunProgress(3).stoppedText() << QStringLiteral("Arrêté après 0 image sur 3");
}

void TestPlural::counts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

QTEST_MAIN(TestPlural)
#include "tst_plural.moc"
