// The camera's resampling of the picture: sharp when enlarged, the same bytes with and
// without vector instructions, and frames at zoom 1 and below as they always were.

#include "PictureDifference.h"
#include "platform/PictureResampler.h"
#include "platform/RowKernels.h"

#include <QCryptographicHash>
#include <QtTest>

#include <cmath>

using Instructions = PictureResampler::Instructions;

namespace {

// Every byte unlike its neighbours: a wrong lane, pixel or rounding anywhere shows.
QImage noise(const QSize &size)
{
    // Same seed on every call, so a given size always gives the same picture and the stored
    // digests stay comparable; the state advances by a multiply-add that wraps at 32 bits.
    QImage picture(size, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits of the state become red, green and blue, and the alpha byte is set
            // opaque.
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    return picture;
}

// Detail down to a few pixels, as a map's lettering and lines have, in every channel.
QImage detailed(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Each of a, b and c lies in −2..2, so 128 + 60 times it stays in 8..248 and never
            // leaves a byte's range.
            const double a = std::sin(x * 0.9 + y * 0.3) + std::sin(y * 1.3 - x * 0.2);
            const double b = std::cos(x * 0.45) * std::sin(y * 0.7) + std::sin((x + 2 * y) * 0.6);
            const double c = std::sin(x * 0.25 + std::sin(y * 0.15) * 3) + std::cos(x * 1.1 - y * 0.8);
            line[x] = qRgb(int(128 + 60 * a), int(128 + 60 * b), int(128 + 60 * c));
        }
    }
    return picture;
}

// The background colour passed here is the one flatPictureStaysFlat expects wherever the frame
// falls outside the picture.
QImage drawn(const QImage &picture, const QSize &size, const QPointF &centre, double zoom,
             Instructions instructions = Instructions::Fastest)
{
    PictureResampler resampler(picture, instructions);
    QImage frame(size, QImage::Format_RGB32);
    resampler.draw(frame, centre, zoom, qRgb(10, 20, 30));
    return frame;
}

double lanczos3(double x)
{
    // Answered directly, since the formula below would divide zero by zero.
    if (x == 0)
        return 1;
    if (std::abs(x) >= 3)
        return 0;
    const double pi = M_PI * x;
    // 3·sin(πx)·sin(πx/3)/(πx)², the same as sinc(x)·sinc(x/3).
    return 3 * std::sin(pi) * std::sin(pi / 3) / (pi * pi);
}

// A frame of the picture enlarged with Lanczos-3 in floating point: frame pixel i of a
// frame of size frameSize stands at picture position (i + 0.5 - frameSize / 2) / zoom
// + centre, where picture pixel p covers p to p + 1.
QImage lanczosEnlargement(const QImage &picture, const QSize &size, const QPointF &centre, double zoom)
{
    struct Tap
    {
        int pixel;
        double weight;
    };
    // For each frame column (or row) lists the picture pixels it reads and their weights, shared
    // by every pixel of that column (or row).
    const auto tapsOf = [&](int frameSize, int pictureSize, double middle) {
        std::vector<std::vector<Tap>> all;
        for (int i = 0; i < frameSize; ++i) {
            // Subtracting 0.5 moves from the edge coordinate of the comment above to pixel
            // centres, where pixel p's centre is p; for example frameSize 200, zoom 2, middle 120
            // gives i = 100 at 119.75.
            const double at = (i + 0.5 - frameSize / 2.0) / zoom + middle - 0.5;
            std::vector<Tap> taps;
            double total = 0;
            // Six taps, from floor(at) − 2 to floor(at) + 3, cover the filter's whole reach, since
            // at − p then runs from 3 down to −3.
            for (int p = int(std::floor(at)) - 2; p <= int(std::floor(at)) + 3; ++p) {
                // Taps beyond the picture repeat its edge pixel instead of reading outside.
                taps.push_back({std::clamp(p, 0, pictureSize - 1), lanczos3(at - p)});
                total += taps.back().weight;
            }
            // Lanczos weights at a fraction do not sum exactly to one; dividing by the total keeps
            // a flat area flat.
            for (Tap &tap : taps)
                tap.weight /= total;
            all.push_back(taps);
        }
        return all;
    };
    const auto columns = tapsOf(size.width(), picture.width(), centre.x());
    const auto rows = tapsOf(size.height(), picture.height(), centre.y());
    QImage frame(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            double channels[3] = {};
            for (const Tap &row : rows[size_t(y)]) {
                for (const Tap &column : columns[size_t(x)]) {
                    const QRgb pixel = picture.pixel(column.pixel, row.pixel);
                    const double weight = row.weight * column.weight;
                    channels[0] += weight * qRed(pixel);
                    channels[1] += weight * qGreen(pixel);
                    channels[2] += weight * qBlue(pixel);
                }
            }
            // The negative lobes can push a sum below 0 or above 255, so the value is rounded and
            // then clamped.
            const auto byte = [](double value) { return int(std::clamp(std::lround(value), 0L, 255L)); };
            frame.setPixel(x, y, qRgb(byte(channels[0]), byte(channels[1]), byte(channels[2])));
        }
    }
    return frame;
}

QByteArray digest(const QImage &frame)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Only width × 4 bytes per row are hashed, so the digest depends on the pixels alone and not
    // on how long a scan line is.
    for (int y = 0; y < frame.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(frame.constScanLine(y)), frame.width() * 4));
    return hash.result().toHex();
}

}

// Checks the resampler against a floating-point Lanczos-3 reference, a flat picture, and fixed
// digests of frames at zoom 1 and below.
class TestResampler : public QObject
{
    Q_OBJECT

private slots:
    void enlargementIsSharp_data();
    void enlargementIsSharp();
    void flatPictureStaysFlat_data();
    void flatPictureStaysFlat();
    void framesKeepTheirBytes_data();
    void framesKeepTheirBytes();
};

void TestResampler::enlargementIsSharp_data()
{
    QTest::addColumn<QPointF>("centre");
    // The first centre puts the frame's middle on a pixel corner; the second is a fraction in both
    // directions, so the taps' phase differs.
    QTest::newRow("on a pixel's corner") << QPointF(120, 90);
    QTest::newRow("between pixels") << QPointF(117.37, 93.81);
}

void TestResampler::enlargementIsSharp()
{
    // Far from the picture's edges, where each filter treats the edge its own way.
    QFETCH(QPointF, centre);
    const QImage picture = detailed(QSize(240, 180));
    // At zoom 2 a 200 × 150 frame shows 100 × 75 picture pixels; around (120, 90) that is 70..170
    // by 52.5..127.5, far from the 240 × 180 picture's edges.
    const QSize size(200, 150);
    const double measured =
        PictureDifference::psnr(drawn(picture, size, centre, 2), lanczosEnlargement(picture, size, centre, 2));
    // The PSNR is printed on failure, so the shortfall can be seen.
    QVERIFY2(measured >= 36, qPrintable(QString::number(measured)));
    qInfo("PSNR against Lanczos-3 at zoom 2: %.1f dB", measured);
}

void TestResampler::flatPictureStaysFlat_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("centre");
    // Each centre puts part of the picture's edge in the 41 × 19 frame, so both the background and
    // the edge pixels are tested.
    QTest::newRow("zoom 1.01, the left edge") << 1.01 << QPointF(3.3, 5.1);
    QTest::newRow("zoom 2, covering the frame") << 2.0 << QPointF(10.2, 5.3);
    QTest::newRow("zoom 3.3, the bottom right corner") << 3.3 << QPointF(18.2, 8.9);
    QTest::newRow("zoom 9, a corner") << 9.0 << QPointF(0.7, 9.6);
}

void TestResampler::flatPictureStaysFlat()
{
    // A cubic filter's weights add up to exactly one: one colour gives that colour,
    // with no ring at the edges, and the background only where the picture is not.
    QFETCH(double, zoom);
    QFETCH(QPointF, centre);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(qRgb(17, 130, 250));
    const QSize size(41, 19);
    // Both versions must meet the same exact expectation, not merely agree with each other.
    for (const Instructions instructions : {Instructions::Portable, Instructions::Fastest}) {
        const QImage frame = drawn(picture, size, centre, zoom, instructions);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // Same mapping as the reference but without the −0.5: this is the frame pixel's
                // centre in the edge coordinate. At zoom 9 and centre x 0.7, x = 13 gives −0.078,
                // which is background, while x = 20 gives 0.7, which is on the picture.
                const double px = (x + 0.5 - size.width() / 2.0) / zoom + centre.x();
                const double py = (y + 0.5 - size.height() / 2.0) / zoom + centre.y();
                const bool onPicture = px >= 0 && px < 20 && py >= 0 && py < 10;
                // Exact comparison, so even one unit of ringing or a single misplaced edge pixel
                // fails.
                QCOMPARE(frame.pixel(x, y), onPicture ? qRgb(17, 130, 250) : qRgb(10, 20, 30));
            }
        }
    }
}

void TestResampler::framesKeepTheirBytes_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("zoom");
    // At zoom 1 and below, the digest of the frame as drawn before enlargements became
    // cubic: those frames must not change.
    QTest::addColumn<QByteArray>("before");
    const QSize picture(300, 200);
    QTest::newRow("zoom 1, fractions") << picture << QSize(101, 77) << QPointF(150.3, 100.7) << 1.0
                                       << QByteArray("396b42ccf94a5a48b8235d76e953994103ffec1e");
    // An empty digest means there are no bytes of before to match; the row only checks that both
    // versions agree.
    QTest::newRow("zoom 1, whole pixels") << picture << QSize(64, 48) << QPointF(150, 100) << 1.0 << QByteArray();
    QTest::newRow("zoom 1, top left edges") << picture << QSize(101, 77) << QPointF(0.25, 3.6) << 1.0
                                            << QByteArray("9612a7c7c6ae4a1fa2ac3abb43762290ab5c09bf");
    QTest::newRow("zoom 1, bottom right edges") << picture << QSize(101, 77) << QPointF(299.9, 199.2) << 1.0
                                                << QByteArray("8d65dad65f765d27b568e7125b3dda79e05079e4");
    QTest::newRow("zoom 1, picture inside the frame")
        << QSize(37, 29) << QSize(101, 77) << QPointF(18.6, 14.2) << 1.0 << QByteArray();
    QTest::newRow("zoom 0.5, a reduced copy") << QSize(301, 203) << QSize(64, 48) << QPointF(120.125, 80.875) << 0.5
                                              << QByteArray("82dcd0b483f4e989f0f53f948cce3fd6aff719aa");
    QTest::newRow("zoom 0.25, an edge") << QSize(301, 203) << QSize(64, 48) << QPointF(5.5, 200.1) << 0.25
                                        << QByteArray("bd9c9dbc95c0529cae298bf22d3c0c6f49087cc9");
    // A 1001-pixel row runs the vector loops many times, with a remainder left over at the end.
    QTest::newRow("zoom 1.0001, long rows") << picture << QSize(1001, 7) << QPointF(150.3, 100.7) << 1.0001
                                            << QByteArray();
    QTest::newRow("zoom 1.37, odd sizes") << picture << QSize(33, 17) << QPointF(77.7, 55.1) << 1.37 << QByteArray();
    QTest::newRow("zoom 2, fractions") << picture << QSize(101, 77) << QPointF(150.3, 100.7) << 2.0 << QByteArray();
    QTest::newRow("zoom 2, a corner") << picture << QSize(101, 77) << QPointF(1.2, 198.7) << 2.0 << QByteArray();
    QTest::newRow("zoom 2, one column") << picture << QSize(1, 9) << QPointF(299.5, 0.2) << 2.0 << QByteArray();
    // A 5 × 3 picture is smaller than the six taps, so clamping repeats edge pixels within one
    // pixel's taps.
    QTest::newRow("zoom 3.3, picture narrower than its taps")
        << QSize(5, 3) << QSize(41, 23) << QPointF(2.5, 1.5) << 3.3 << QByteArray();
    QTest::newRow("zoom 7.9, both edges") << QSize(31, 20) << QSize(257, 9) << QPointF(15.1, 19.5) << 7.9
                                          << QByteArray();
}

void TestResampler::framesKeepTheirBytes()
{
    // The vector instructions give the portable version's bytes, on a processor that
    // has them; and at zoom 1 and below both give the bytes of before.
    QFETCH(QSize, pictureSize);
    QFETCH(QSize, frameSize);
    QFETCH(QPointF, centre);
    QFETCH(double, zoom);
    QFETCH(QByteArray, before);
    const QImage picture = noise(pictureSize);
    const QImage portable = drawn(picture, frameSize, centre, zoom, Instructions::Portable);
    // The digest is checked before the possible skip, so it runs even on a processor without the
    // vector instructions.
    if (!before.isEmpty())
        QCOMPARE(digest(portable), before);
    // The two kernel sets are compared by address: if fastest is the portable one, the comparison
    // below would test nothing.
    if (&RowKernels::fastest() == &RowKernels::portable())
        QSKIP("This processor has none of the vector instructions the resampler uses.");
    // Comparing the QImages compares every pixel exactly, so one byte of difference fails.
    QCOMPARE(drawn(picture, frameSize, centre, zoom, Instructions::Fastest), portable);
}

QTEST_MAIN(TestResampler)
#include "tst_resampler.moc"
