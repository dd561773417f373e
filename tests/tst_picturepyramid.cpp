/*
 * Checks PicturePyramid, which keeps successive half-size levels of a Canvas's image. Each level's
 * pixel is the rounded mean of a 2 × 2 block of the level above, with an odd last column or row
 * counted twice, and levelFor picks a level for a display scale. The reference means are computed
 * here by hand, using seeded noise for large sizes. The last test compares one long-lived pyramid
 * against one built afresh after many canvas changes, so the levels must follow the canvas without
 * the caller rebuilding them.
 */
#include "platform/Canvas.h"
#include "platform/PicturePyramid.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

namespace {

// Red v, green 255 - v: the two lanes a pixel's bytes are averaged in differ.
QRgb grey(int v)
{
    return qRgb(v, 255 - v, 0);
}

QImage picture(int width, int height, const QList<int> &values)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int i = 0; i < values.size(); ++i)
        image.setPixel(i % width, i / width, grey(values.at(i)));
    return image;
}

QImage noise(int width, int height, quint32 seed)
{
    // A fixed seed gives the same noise on every run, so a failure reproduces. OR-ing in
    // 0xff000000 keeps alpha at 255.
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000);
    }
    return image;
}

}

class TestPicturePyramid : public QObject
{
    Q_OBJECT

private slots:
    void levelsAreMeansOfTwoByTwo();
    void bigLevelMadeOnBothCores();
    void levelForScale_data();
    void levelForScale();
    void changesReachEveryLevel();
};

void TestPicturePyramid::levelsAreMeansOfTwoByTwo()
{
    // Odd on both sides: the last column and row stand for themselves.
    Canvas canvas(picture(3, 3, {10, 20, 30, 40, 50, 60, 70, 80, 90}));
    PicturePyramid pyramid(canvas);
    // 3 × 3 halves to 2 × 2 and then to 1 × 1, giving three levels, the first being the canvas
    // image itself.
    QCOMPARE(pyramid.levelCount(), 3);
    QCOMPARE(pyramid.level(0), canvas.image());
    const QImage half = pyramid.level(1);
    QCOMPARE(half.size(), QSize(2, 2));
    // Means rounded: red (10 + 20 + 40 + 50) / 4 = 30, green (245 + 235 + 215 + 205) / 4 = 225.
    QCOMPARE(half.pixel(0, 0), qRgb(30, 225, 0));
    // The odd last column is counted twice in its block: red (30 + 30 + 60 + 60 + 2) / 4 = 45.
    QCOMPARE(half.pixel(1, 0), qRgb(45, 210, 0));
    QCOMPARE(half.pixel(0, 1), qRgb(75, 180, 0));
    QCOMPARE(half.pixel(1, 1), qRgb(90, 165, 0));
    QCOMPARE(pyramid.level(2).size(), QSize(1, 1));
    // Level 2 is the mean of the four level-1 pixels: red (30 + 45 + 75 + 90 + 2) / 4 = 60.
    QCOMPARE(pyramid.level(2).pixel(0, 0), qRgb(60, 195, 0));
}

void TestPicturePyramid::bigLevelMadeOnBothCores()
{
    // Big enough to be shared between two threads, odd on both sides: every pixel of the
    // two halves and of the row where they meet is the rounded mean of its four.
    const QImage source = noise(1203, 905, 5);
    Canvas canvas(source);
    PicturePyramid pyramid(canvas);
    const QImage half = pyramid.level(1);
    // 1203 × 905 halves, rounding up, to 602 × 453.
    QCOMPARE(half.size(), QSize(602, 453));
    const auto at = [&](int x, int y) {
        // Clamping to the last column and row makes an odd edge pixel count twice in its block,
        // the same rule the 3 × 3 picture checks.
        return source.pixel(std::min(x, source.width() - 1), std::min(y, source.height() - 1));
    };
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            const QRgb four[] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                 at(2 * x + 1, 2 * y + 1)};
            // Starting each sum at 2 rounds the division by 4 to the nearest value, with halves
            // going up.
            int red = 2, green = 2, blue = 2;
            for (const QRgb pixel : four) {
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
            }
            if (half.pixel(x, y) != qRgb(red / 4, green / 4, blue / 4))
                QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        }
    }
}

void TestPicturePyramid::levelForScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("level");
    // Together the rows pick the deepest level n whose scale 2^-n is still at least the asked
    // scale, and never below 0. For example, 0.3 lies between 0.5 and 0.25, so it gives level 1.
    QTest::newRow("zoomed in") << 4.0 << 0;
    QTest::newRow("100 %") << 1.0 << 0;
    QTest::newRow("75 %") << 0.75 << 0;
    QTest::newRow("50 %") << 0.5 << 1;
    QTest::newRow("30 %") << 0.3 << 1;
    QTest::newRow("25 %") << 0.25 << 2;
    QTest::newRow("1/16") << 1.0 / 16 << 4;
    // A scale below the smallest level gives the last level, 10, and no index past it.
    QTest::newRow("below the last level") << 0.0001 << 10;
}

void TestPicturePyramid::levelForScale()
{
    QFETCH(double, scale);
    QFETCH(int, level);
    // 1000 x 600 down to 1 x 1: 500, 250, 125, 63, 32, 16, 8, 4, 2, 1 across.
    Canvas canvas(noise(1000, 600, 1));
    PicturePyramid pyramid(canvas);
    QCOMPARE(pyramid.levelCount(), 11);
    QCOMPARE(pyramid.levelFor(scale), level);
}

void TestPicturePyramid::changesReachEveryLevel()
{
    // Levels asked for now and then, some seldom, with hundreds of changes in between:
    // each must be what a pyramid made afresh from the canvas gives.
    Canvas canvas(noise(301, 203, 2));
    PicturePyramid pyramid(canvas);
    QRandomGenerator random(3);
    // Points reach up to 15 pixels beyond each side of the first canvas, so lines and overlays
    // also meet the edges.
    const auto anywhere = [&] { return QPointF(random.bounded(330) - 15, random.bounded(230) - 15); };
    for (int round = 0; round < 30; ++round) {
        // From round 20 on, a picture of another size replaces the canvas, and the pyramid must
        // follow, its level count included.
        if (round == 20)
            canvas.setPicture(noise(157, 310, 4));
        // Every fourth round makes 200 changes and the others make 3, so reads come after both
        // many and few changes.
        const int changes = round % 4 == 0 ? 200 : 3;
        for (int i = 0; i < changes; ++i) {
            canvas.setPenWidth(1 + random.bounded(9));
            canvas.setPenColor(QColor::fromRgb(random.generate()));
            canvas.line(anywhere(), anywhere());
            if (i % 7 == 0) {
                const QPoint at = anywhere().toPoint();
                canvas.putOverlay(QRect(at, QSize(20, 12)), [](QPainter &painter) { painter.fillRect(0, 0, 400, 400, Qt::yellow); });
            }
        }
        // Taking back a line and clearing the canvas also change the image, and the levels must
        // show that too.
        if (round % 5 == 4)
            canvas.takeBackLastLine();
        if (round % 9 == 8)
            canvas.clear();
        PicturePyramid fresh(canvas);
        QCOMPARE(pyramid.levelCount(), fresh.levelCount());
        // The depth read cycles through all levels, then 1, then 3, so deeper levels go unread for
        // several rounds while changes pile up.
        const int deepest = round % 3 == 0 ? pyramid.levelCount() - 1 : round % 3 == 1 ? 1 : 3;
        for (int level = 1; level <= deepest; ++level)
            QVERIFY2(pyramid.level(level) == fresh.level(level),
                     qPrintable(QStringLiteral("round %1, level %2").arg(round).arg(level)));
    }
}

QTEST_MAIN(TestPicturePyramid)
#include "tst_picturepyramid.moc"
