#include "output/BmpEncoder.h"
#include "output/FrameBands.h"

#include <QImage>
#include <QtEndian>
#include <QtTest>

#include <thread>

class TestBmpEncoder : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void updateArea_data();
    void updateArea();
    void sharedEncoding_data();
    void sharedEncoding();
};

void TestBmpEncoder::roundTrip_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("rows need no padding") << QSize(4, 3) << QImage::Format_RGB32;
    QTest::newRow("rows padded") << QSize(5, 2) << QImage::Format_RGB32;
    QTest::newRow("single pixel") << QSize(1, 1) << QImage::Format_RGB32;
    // Pixels by fours, then the ones left: 37 = 8 x 4 + 5.
    QTest::newRow("long rows") << QSize(37, 4) << QImage::Format_RGB32;
    QTest::newRow("other format") << QSize(7, 3) << QImage::Format_RGB888;
}

void TestBmpEncoder::roundTrip()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QImage picture(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixelColor(x, y, QColor(40 * x % 256, 90 * y % 256, (x * 7 + y * 13) % 256));
    }
    // A larger picture first: the array is reused and must shrink to the new file.
    QByteArray bytes;
    BmpEncoder::encode(QImage(50, 50, QImage::Format_RGB32), bytes);
    BmpEncoder::encode(picture, bytes);

    const int rowBytes = (size.width() * 3 + 3) / 4 * 4;
    QCOMPARE(bytes.size(), 54 + rowBytes * size.height());
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 2), quint32(bytes.size()));
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));

    const QImage read = QImage::fromData(bytes, "BMP");
    QCOMPARE(read.size(), size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(read.pixelColor(x, y), picture.pixelColor(x, y));
    }
}

void TestBmpEncoder::updateArea_data()
{
    QTest::addColumn<QRect>("area");
    QTest::newRow("inside") << QRect(3, 2, 4, 5);
    QTest::newRow("corner pixel") << QRect(10, 8, 1, 1);
    // Pixels by fours, with unchanged pixels on both sides that must stay.
    QTest::newRow("wide, inside") << QRect(2, 1, 7, 3);
    QTest::newRow("left column") << QRect(0, 0, 1, 9);
    QTest::newRow("past the edges") << QRect(-5, -5, 40, 40);
    QTest::newRow("nothing, as between frames of a batch") << QRect();
}

void TestBmpEncoder::updateArea()
{
    // 11 pixels wide: rows carry padding, which an update must leave as it is.
    QImage picture(11, 9, QImage::Format_RGB32);
    picture.fill(QColor(10, 20, 30));
    QByteArray bytes;
    BmpEncoder::encode(picture, bytes);

    QFETCH(QRect, area);
    QImage changed = picture;
    for (int y = 0; y < changed.height(); ++y) {
        for (int x = 0; x < changed.width(); ++x)
            changed.setPixelColor(x, y, QColor(x * 20, y * 25, 200));
    }
    // Both ways: at once, and encoded aside then put in.
    QByteArray inTwoHalves = bytes;
    BmpEncoder::update(changed, area, bytes);
    const QRect inside = area & picture.rect();
    BmpEncoder::putArea(BmpEncoder::encodeArea(changed, inside), inside, picture.size(), inTwoHalves);

    QByteArray whole;
    QImage expected = picture;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            expected.setPixelColor(x, y, changed.pixelColor(x, y));
    }
    BmpEncoder::encode(expected, whole);
    QCOMPARE(bytes, whole);
    QCOMPARE(inTwoHalves, whole);
}

void TestBmpEncoder::sharedEncoding_data()
{
    QTest::addColumn<QSize>("size");
    // Rows of 3,004 bytes: a megabyte's band is 349 of them.
    QTest::newRow("three bands, the last short") << QSize(1001, 700);
    QTest::newRow("many bands") << QSize(300, 5000);
    QTest::newRow("one band") << QSize(37, 4);
}

void TestBmpEncoder::sharedEncoding()
{
    QFETCH(QSize, size);
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
    }
    QByteArray whole;
    BmpEncoder::encode(picture, whole);

    // Bands in any order make the same file.
    QByteArray backwards;
    BmpEncoder::start(picture, backwards);
    for (int band = BmpEncoder::bandCount(size) - 1; band >= 0; --band)
        BmpEncoder::encodeBand(picture, band, backwards);
    QCOMPARE(backwards, whole);

    // Two threads encoding, one of them writing the pieces out as they come.
    QByteArray bytes;
    BmpEncoder::start(picture, bytes);
    FrameBands bands(picture, bytes);
    QByteArray written;
    std::thread writer([&] {
        for (QByteArrayView piece = bands.next(); !piece.isEmpty(); piece = bands.next())
            written += piece;
    });
    bands.encodeFromStart();
    // Let go of: the canvas it came from is drawn on next, and must not be copied.
    QVERIFY(picture.isDetached());
    writer.join();
    QCOMPARE(written, whole);
    QCOMPARE(bytes, whole);
}

QTEST_MAIN(TestBmpEncoder)
#include "tst_bmpencoder.moc"
