// The PNG encoder against Qt's own PNG writer (libpng and zlib), which wrote the frames
// before: any valid PNG will do, but the pictures read back must be the same, pixel for
// pixel, with the same channels; straight alpha stays straight.

#include "output/PngEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Encodes into a byte array through a QBuffer, so no file is touched. The result is the reference
// every PngEncoder output is measured against.
QByteArray qtEncoding(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(80);
    writer.write(picture);
    return bytes;
}

// Both encodings are decoded by this same reader, so any difference the tests find lies in the
// bytes, not in how they were read back.
QImage read(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// Noise, smooth areas and anti-aliased lines: every filter gets its rows.
QImage picture(const QSize &size, QImage::Format format, quint32 seed)
{
    // A fixed seed makes each picture reproducible, so both encoders get identical input and a
    // failing row can be replayed.
    QRandomGenerator random(seed);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Opaque formats get full alpha. Otherwise alternate diagonals are fully transparent
            // or fully opaque and the rest random, so zero, full and partial alpha all occur.
            const int alpha = format == QImage::Format_RGB32 ? 255
                    : (x + y) % 5 == 0                       ? 0
                    : (x + y) % 5 == 1                       ? 255
                                                             : random.bounded(256);
            // Bands of seven rows alternate between random channels and gradients.
            const bool noisy = (y / 7) % 2 == 0;
            const int r = noisy ? random.bounded(256) : (x * 3) % 256;
            image.setPixel(x, y, qRgba(r, noisy ? random.bounded(256) : (y * 5) % 256, (x + 2 * y) % 256, alpha));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 30, 40, 180), 3.5));
    painter.drawLine(QPointF(0.3, 0.7), QPointF(size.width() - 0.5, size.height() * 0.8));
    painter.end();
    // The picture is drawn in straight ARGB32 and then converted, so every format row starts from
    // the same content.
    return image.convertToFormat(format);
}

}

class TestPngEncoder : public QObject
{
    Q_OBJECT

private slots:
    void samePicturesAsQt_data();
    void samePicturesAsQt();
    void noLargerThanQtOnAMap();
    void nullPicture();
};

void TestPngEncoder::samePicturesAsQt_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("opaque") << QSize(203, 77) << QImage::Format_RGB32;
    QTest::newRow("premultiplied, as the overlay") << QSize(203, 77) << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("straight alpha") << QSize(64, 40) << QImage::Format_ARGB32;
    QTest::newRow("single pixel") << QSize(1, 1) << QImage::Format_RGB32;
    QTest::newRow("single pixel with alpha") << QSize(1, 1) << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("one column") << QSize(1, 70) << QImage::Format_RGB32;
    QTest::newRow("one row") << QSize(300, 1) << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("other format") << QSize(31, 45) << QImage::Format_RGB888;
    QTest::newRow("other format with alpha") << QSize(31, 45) << QImage::Format_RGBA8888;
}

void TestPngEncoder::samePicturesAsQt()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    // Three seeds per row give three different pictures of the same size and format.
    for (quint32 seed : {1u, 2u, 3u}) {
        const QImage original = picture(size, format, seed);
        const QImage ours = read(PngEncoder::encode(original));
        const QImage theirs = read(qtEncoding(original));
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.size(), size);
        QCOMPARE(ours.hasAlphaChannel(), original.hasAlphaChannel());
        // The format check comes before the pixels: ours must decode to the same QImage format as
        // Qt's file, so channels and alpha agree before every pixel is compared.
        QCOMPARE(ours.format(), theirs.format());
        QCOMPARE(ours, theirs);
    }
}

void TestPngEncoder::noLargerThanQtOnAMap()
{
    // Land and water in gradients with fine grain, roads across: a map's kind of rows.
    QImage map(640, 360, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < map.height(); ++y) {
        for (int x = 0; x < map.width(); ++x) {
            // Water is a disc of radius 90 centred at (400, 200). The grain moves all three
            // channels by the same amount, from -4 to 4.
            const bool water = (x - 400) * (x - 400) + (y - 200) * (y - 200) < 90 * 90;
            const int grain = random.bounded(9) - 4;
            map.setPixel(x, y, water ? qRgb(150 + grain, 190 + grain, 225 + grain)
                                     : qRgb(180 + x / 20 + grain, 205 - y / 30 + grain, 150 + grain));
        }
    }
    QPainter painter(&map);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        painter.setPen(QPen(QColor(250, 210, 90), 1 + i % 4));
        painter.drawLine(QPointF(random.bounded(640), random.bounded(360)),
                         QPointF(random.bounded(640), random.bounded(360)));
    }
    painter.end();
    const qsizetype ours = PngEncoder::encode(map).size();
    const qsizetype theirs = qtEncoding(map).size();
    qInfo("%lld bytes, Qt's writer %lld", qint64(ours), qint64(theirs));
    // Here only the byte count matters: the encoder must not produce more bytes than Qt's writer
    // does on this picture.
    QVERIFY2(ours <= theirs, qPrintable(QStringLiteral("%1 > %2").arg(ours).arg(theirs)));
}

void TestPngEncoder::nullPicture()
{
    // A null picture yields no bytes at all.
    QVERIFY(PngEncoder::encode(QImage()).isEmpty());
}

QTEST_MAIN(TestPngEncoder)
#include "tst_pngencoder.moc"
