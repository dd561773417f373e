/*
 * Feeds crafted picture files to the main window's Image button and checks that each is either
 * refused or shown as the picture it really is. HandMadePicture builds the files in memory, mostly
 * from halves: a picture with one colour on top and another below. Each file is written under the
 * driver's root, and its path is queued as the next answer of the open dialog. Before each case a
 * plain former picture is opened the same way, so a refusal shows up as the canvas still holding
 * that picture.
 */
#include "HandMadePicture.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"

#include <QtTest>

#include <limits>

namespace {

// Rows 0 to height/2 - 1 take the top colour and the rest the bottom one. For a height of 10, rows
// 0 to 4 are top and rows 5 to 9 are bottom, so pixel (0,0) and the last pixel each show one
// colour.
QImage halves(int width, int height, const QColor &top, const QColor &bottom)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(bottom);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, top);
    return image;
}

// Each channel may differ by up to 47. That leaves room for JPEG's losses, while red still cannot
// pass for blue.
bool near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) < 48 && qAbs(actual.green() - expected.green()) < 48
            && qAbs(actual.blue() - expected.blue()) < 48;
}

}

// Files made to break a picture loader, picked through the "Image" button of the
// window: each one is either refused, leaving the former picture, or shown as the
// picture it really is.
class TestHostilePictures : public QObject
{
    Q_OBJECT

private slots:
    void hostileFile_data();
    void hostileFile();
};

void TestHostilePictures::hostileFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // An invalid size when the file must be refused.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("bottom");

    const QImage picture = halves(20, 10, Qt::red, Qt::blue);
    const QByteArray bmp = HandMadePicture::bmp(picture, 24);
    // A default QSize is invalid, which is the column's mark that a case must be refused.
    const QSize refused;

    QByteArray huge = bmp;
    // The same 24-bit file, with its size claim changed to 30000 by 30000.
    HandMadePicture::claimBmpSize(huge, 30000, 30000);
    QTest::newRow("30000 x 30000") << "carte.bmp" << huge << refused << QColor() << QColor();

    const QByteArray big = HandMadePicture::bmp(halves(640, 480, Qt::red, Qt::blue), 24);
    // The first two thirds of a 640 by 480 file, so the rows run out part way through.
    QTest::newRow("truncated") << "carte.bmp" << big.left(big.size() * 2 / 3) << refused
                               << QColor() << QColor();
    QTest::newRow("empty") << "carte.bmp" << QByteArray() << refused << QColor() << QColor();

    // Every channel claims all 32 bits: a shift of 32 or a scale of zero waits there.
    const quint32 ones = 0xffffffff;
    QTest::newRow("all-ones masks, 32 bits")
            << "carte.bmp" << HandMadePicture::bitfieldsBmp(picture, 32, ones, ones, ones)
            << refused << QColor() << QColor();
    QTest::newRow("all-ones masks, 16 bits")
            << "carte.bmp" << HandMadePicture::bitfieldsBmp(picture, 16, ones, ones, ones)
            << refused << QColor() << QColor();

    // Top-down rows with an honest size must still put red at the top, so the loader's handling of
    // row order is checked alongside its refusals.
    const QByteArray topDown = HandMadePicture::bmp(picture, 24, HandMadePicture::Rows::TopDown);
    QTest::newRow("top-down") << "carte.bmp" << topDown << QSize(20, 10) << QColor(Qt::red)
                              << QColor(Qt::blue);
    QByteArray tall = topDown;
    // A negative height marks top-down rows. Here its magnitude is far beyond what the data hold.
    HandMadePicture::claimBmpSize(tall, 20, -30000);
    QTest::newRow("top-down, -30000 rows") << "carte.bmp" << tall << refused << QColor() << QColor();
    // Found by fuzzing: Qt took this for 9 x 13107205 pixels and spent seconds on them.
    QByteArray narrow = topDown;
    HandMadePicture::claimBmpSize(narrow, 9, -13107205);
    QTest::newRow("top-down, 9 x -13107205") << "carte.bmp" << narrow << refused << QColor() << QColor();
    QByteArray lowest = topDown;
    // The lowest qint32 has no positive counterpart, so a row count taken by negating it cannot
    // fit in the type.
    HandMadePicture::claimBmpSize(lowest, 20, std::numeric_limits<qint32>::min());
    QTest::newRow("top-down, -2^31 rows") << "carte.bmp" << lowest << refused << QColor() << QColor();

    // The content decides, not the name: a photo saved as .bmp is still a photo.
    QTest::newRow("JPEG named .bmp") << "carte.bmp" << HandMadePicture::jpeg(picture, false) << QSize(20, 10)
                                     << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("progressive JPEG") << "photo.jpg" << HandMadePicture::jpeg(picture, true) << QSize(20, 10)
                                      << QColor(Qt::red) << QColor(Qt::blue);

    const QColor grey(128, 128, 128);
    // The two rows sit on either side of the limit: one scan more turns a shown grey picture into
    // a refusal.
    QTest::newRow("100 scans") << "photo.jpg"
                               << HandMadePicture::progressiveJpeg(QSize(64, 48), 99)
                               << QSize(64, 48) << grey << grey;
    QTest::newRow("101 scans") << "photo.jpg"
                               << HandMadePicture::progressiveJpeg(QSize(64, 48), 100)
                               << refused << QColor() << QColor();
    // A large frame with many scans, which must also be refused.
    QTest::newRow("8K, 5000 scans") << "photo.jpg"
                                    << HandMadePicture::progressiveJpeg(QSize(7680, 4320), 4999)
                                    << refused << QColor() << QColor();
}

void TestHostilePictures::hostileFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QColor, top);
    QFETCH(QColor, bottom);

    WindowDriver driver;
    driver.open();
    // The window must be on screen before its button is clicked and its canvas read.
    QVERIFY(QTest::qWaitForWindowExposed(&driver.window()));

    QImage former(300, 200, QImage::Format_RGB32);
    former.fill(QColor(90, 90, 200));
    const QString formerPath = driver.root() + QStringLiteral("/avant.bmp");
    QVERIFY(former.save(formerPath));
    // Each click of the Image button takes the next queued answer as the chosen file.
    driver.services.openAnswers << formerPath;
    driver.click(Control::ImageButton);
    // The former picture must load unchanged, or a refused case could not be told apart from a
    // setup that failed.
    QCOMPARE(driver.window().canvas().picture(), former);

    const QString path = driver.root() + QLatin1Char('/') + name;
    WindowDriver::writeFile(path, bytes);
    driver.services.openAnswers << path;
    driver.click(Control::ImageButton);

    const MainWindow &window = driver.window();
    const QImage shown = window.canvas().picture();
    if (!size.isValid()) {
        QCOMPARE(shown, former);
    } else {
        QCOMPARE(shown.size(), size);
        QVERIFY2(near(shown.pixelColor(0, 0), top), qPrintable(shown.pixelColor(0, 0).name()));
        const QPoint low(size.width() - 1, size.height() - 1);
        QVERIFY2(near(shown.pixelColor(low), bottom), qPrintable(shown.pixelColor(low).name()));
    }
    // Whatever the outcome, the canvas keeps the size of the picture it holds, no busy pointer is
    // left on, and no message was raised.
    QCOMPARE(window.canvas().size(), window.canvas().picture().size());
    QVERIFY(!driver.services.busyPointer);
    QVERIFY(driver.services.messages.isEmpty());
}

QTEST_MAIN(TestHostilePictures)
#include "tst_hostilepictures.moc"
