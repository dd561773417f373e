// The colours the videos store: BT.709 limited range, by the book; an area converted into
// the planes of the frame before gives what the whole picture converted would.

#include "output/YuvConversion.h"

#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

#include <vector>

namespace {

// Planes of the formats the videos use, owned.
struct Frame
{
    // True for the 8-bit 4:2:0 layout of three planes; false for the 10-bit 4:4:4 layout with
    // alpha, four planes of two bytes a sample.
    bool yuv420;
    int width;
    int height;
    // Four vectors in both layouts: in 4:2:0 the fourth stays empty in every frame, so comparing
    // frames still works.
    std::vector<uint8_t> planes[4];
    YuvConversion::Planes view;

    // An odd picture size is rounded up to even for 4:2:0, so that each chroma sample covers a
    // whole 2 x 2 block: a 5 x 3 picture gives a 6 x 4 frame.
    Frame(bool subsampled, const QSize &picture)
        : yuv420(subsampled)
        , width(subsampled ? picture.width() + (picture.width() & 1) : picture.width())
        , height(subsampled ? picture.height() + (picture.height() & 1) : picture.height())
    {
        for (int i = 0; i < (yuv420 ? 3 : 4); ++i) {
            const bool chroma = yuv420 && i > 0;
            // Eight spare bytes end each row, so a conversion that writes past the width changes
            // bytes that operator== compares. For a 6 x 4 frame in 4:2:0: luma stride 6 + 8 = 14,
            // chroma stride 3 + 8 = 11 over 2 rows; in 4:4:4 a width of 5 gives 5 * 2 + 8 = 18.
            const int stride = (chroma ? width / 2 : width) * (yuv420 ? 1 : 2) + 8;
            // Filled with 0xab rather than zero, so a sample the conversion never writes stays
            // visible as a mismatch.
            planes[i].assign(size_t(stride) * size_t(chroma ? height / 2 : height), 0xab);
            view.data[i] = planes[i].data();
            view.stride[i] = stride;
        }
        view.width = width;
        view.height = height;
    }

    int sample(int plane, int x, int y) const
    {
        const uint8_t *row = planes[plane].data() + y * view.stride[plane];
        if (yuv420)
            return row[x];
        // 10-bit samples sit in the low bits of a little-endian 16-bit word.
        return qFromLittleEndian<quint16>(row + 2 * x);
    }

    void convert(const QImage &picture, const QRect &area)
    {
        if (yuv420)
            YuvConversion::toYuv420(picture, area, view);
        else
            YuvConversion::toYuva444p10(picture, area, view);
    }

    // Compares every byte, row padding included, so two frames are equal only if both conversions
    // wrote exactly the same places.
    bool operator==(const Frame &other) const
    {
        for (int i = 0; i < 4; ++i) {
            if (planes[i] != other.planes[i])
                return false;
        }
        return true;
    }
};

// The same seed always gives the same picture. For RGB32 the alpha byte is forced to opaque; for a
// premultiplied format the straight ARGB32 noise is premultiplied by the final conversion.
QImage noise(const QSize &size, QImage::Format format, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | (format == QImage::Format_RGB32 ? 0xff000000u : 0u));
    }
    return image.convertToFormat(format);
}

}

// Needed for the QImage::Format column that QFETCH reads.
Q_DECLARE_METATYPE(QImage::Format)

class TestYuvConversion : public QObject
{
    Q_OBJECT

private slots:
    void knownColours_data();
    void knownColours();
    void straightAlpha();
    void areaAsWhole_data();
    void areaAsWhole();
    void oddPictureRepeatsItsEdge();
};

void TestYuvConversion::knownColours_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("cb");
    QTest::addColumn<int>("cr");
    // 8-bit values of BT.709 limited range; 10-bit ones are four times these, give or
    // take the rounding.
    QTest::newRow("black") << QColor(0, 0, 0) << 16 << 128 << 128;
    QTest::newRow("white") << QColor(255, 255, 255) << 235 << 128 << 128;
    QTest::newRow("red") << QColor(255, 0, 0) << 63 << 102 << 240;
    QTest::newRow("green") << QColor(0, 255, 0) << 173 << 42 << 26;
    QTest::newRow("blue") << QColor(0, 0, 255) << 32 << 240 << 118;
    QTest::newRow("grey") << QColor(128, 128, 128) << 126 << 128 << 128;
}

void TestYuvConversion::knownColours()
{
    QFETCH(QColor, colour);
    QFETCH(int, y);
    QFETCH(int, cb);
    QFETCH(int, cr);
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(colour);
    Frame eight(true, picture.size());
    eight.convert(picture, picture.rect());
    // In the 4 x 2 picture the last luma sample is (3, 1); the chroma planes are 2 x 1, so (1, 0)
    // covers the right 2 x 2 block.
    QCOMPARE(eight.sample(0, 3, 1), y);
    QCOMPARE(eight.sample(1, 1, 0), cb);
    QCOMPARE(eight.sample(2, 1, 0), cr);
    Frame ten(false, picture.size());
    ten.convert(picture, picture.rect());
    QVERIFY2(qAbs(ten.sample(0, 3, 1) - 4 * y) <= 2, qPrintable(QString::number(ten.sample(0, 3, 1))));
    QVERIFY2(qAbs(ten.sample(1, 3, 1) - 4 * cb) <= 2, qPrintable(QString::number(ten.sample(1, 3, 1))));
    QVERIFY2(qAbs(ten.sample(2, 3, 1) - 4 * cr) <= 2, qPrintable(QString::number(ten.sample(2, 3, 1))));
    // An opaque picture gives the top 10-bit alpha value.
    QCOMPARE(ten.sample(3, 3, 1), 1023);
}

void TestYuvConversion::straightAlpha()
{
    // Half-covered red, premultiplied as the overlay's canvas holds it: the video gets red
    // at half opacity, not a darker red.
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(255, 0, 0, 128));
    Frame ten(false, picture.size());
    ten.convert(picture, picture.rect());
    // The colour is taken back out of the premultiplied pixel: luma and Cr are those of full red,
    // not of a darker red.
    QVERIFY(qAbs(ten.sample(0, 1, 1) - 4 * 63) <= 2);
    QVERIFY(qAbs(ten.sample(2, 1, 1) - 4 * 240) <= 2);
    // Alpha 128 scaled to 10 bits and rounded: (128 * 1023 + 127) / 255 = 131071 / 255 = 514.
    QCOMPARE(ten.sample(3, 1, 1), (128 * 1023 + 127) / 255);
    QImage clear(2, 2, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    ten.convert(clear, clear.rect());
    // A fully transparent picture gives zero alpha, whatever its colour holds.
    QCOMPARE(ten.sample(3, 0, 0), 0);
}

void TestYuvConversion::areaAsWhole_data()
{
    QTest::addColumn<bool>("yuv420");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<QRect>("area");
    QTest::newRow("4:2:0, odd corners") << true << QSize(64, 48) << QImage::Format_RGB32 << QRect(7, 5, 13, 9);
    QTest::newRow("4:2:0, odd picture, at its edge") << true << QSize(63, 47) << QImage::Format_RGB32
                                                    << QRect(50, 40, 13, 7);
    QTest::newRow("4:2:0, past the picture") << true << QSize(63, 47) << QImage::Format_RGB32
                                             << QRect(-5, 30, 100, 100);
    QTest::newRow("4:2:0, one pixel") << true << QSize(64, 48) << QImage::Format_RGB32 << QRect(9, 9, 1, 1);
    QTest::newRow("4:4:4, premultiplied") << false << QSize(63, 47) << QImage::Format_ARGB32_Premultiplied
                                          << QRect(7, 5, 13, 9);
    QTest::newRow("4:4:4, opaque, at the edge") << false << QSize(63, 47) << QImage::Format_RGB32
                                                << QRect(50, 40, 30, 30);
}

void TestYuvConversion::areaAsWhole()
{
    QFETCH(bool, yuv420);
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QFETCH(QRect, area);
    const QImage before = noise(size, format, 1);
    // The picture after: the area (within the picture) changed, the rest as before.
    QImage after = before;
    const QImage changed = noise(size, format, 2);
    // The area may reach past the picture, as in the "past the picture" row; only its part inside
    // is changed.
    const QRect inside = area & before.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            after.setPixel(x, y, changed.pixel(x, y));
    }

    Frame kept(yuv420, size);
    kept.convert(before, before.rect());
    // The second conversion covers only the area, over the frame of the picture before; the test
    // needs the whole frame to end up equal to one converted from scratch, even where the area's
    // odd corners cut across 2 x 2 chroma blocks.
    kept.convert(after, area);
    Frame whole(yuv420, size);
    whole.convert(after, after.rect());
    QVERIFY(kept == whole);
}

void TestYuvConversion::oddPictureRepeatsItsEdge()
{
    const QImage picture = noise(QSize(5, 3), QImage::Format_RGB32, 3);
    Frame frame(true, picture.size());
    // 5 x 3 rounded up to even in both directions.
    QCOMPARE(frame.width, 6);
    QCOMPARE(frame.height, 4);
    frame.convert(picture, picture.rect());
    // The added column 5 and row 3 carry the luma of the last real column and row.
    for (int y = 0; y < 3; ++y)
        QCOMPARE(frame.sample(0, 5, y), frame.sample(0, 4, y));
    for (int x = 0; x < 6; ++x)
        QCOMPARE(frame.sample(0, x, 3), frame.sample(0, x, 2));
}

QTEST_MAIN(TestYuvConversion)
#include "tst_yuvconversion.moc"
