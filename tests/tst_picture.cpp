/*
 * Drives the main window through WindowDriver and its scripted services to check loading a picture
 * as the map: the open dialog's request and filter, the canvas taking the picture's size, the
 * route redrawn over it, refusals that keep the former picture and give their reason on the result
 * line, and scrolling over a large picture. Fixtures are encoded in memory by the helpers below
 * and written into the driver's root folder. A click on the image button takes its answer from
 * services.openAnswers, so each test queues the answer before clicking. PictureLoader::read is
 * also called directly on buffers to check Exif orientation, transparency and an 8K JPEG.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "app/ResultLine.h"
#include "route/PictureLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QScrollArea>
#include <QScrollBar>
#include <QtEndian>
#include <QtTest>

namespace {

// Gives a solid RGB32 image, so a picture read back can be compared with it pixel for pixel.
QImage filled(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Encodes the image in memory in the given format, so no fixture file has to live in the source
// tree.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A JPEG whose Exif orientation says: turn 90 degrees clockwise to show it.
QByteArray jpegTurnedClockwise(const QImage &stored)
{
    const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8)   // big-endian, first IFD at 8
            + QByteArray("\0\x01", 2)                              // one entry
            + QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) // Orientation, SHORT, 1, = 6
            + QByteArray(4, '\0');                                 // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    // The segment length is big-endian and counts its own two bytes but not the marker. The TIFF
    // block is 8 + 2 + 12 + 4 = 26 bytes and the payload 6 + 26 = 32, so the length written is 34.
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xff);
    QByteArray jpeg = encoded(stored, "JPEG");
    return jpeg.insert(2, segment + payload);   // right after the start-of-image marker
}

// Each channel may be off by less than 48, so lossy JPEG coding still matches the expected colour.
bool near(const QColor &actual, const QColor &expected)
{
    return qAbs(actual.red() - expected.red()) < 48 && qAbs(actual.green() - expected.green()) < 48
            && qAbs(actual.blue() - expected.blue()) < 48;
}

}

class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cancelChangesNothing();
    void pictureSetsCanvasSize();
    void refusedFileLeavesFormerPicture_data();
    void refusedFileLeavesFormerPicture();
    void readsUprightAndOpaque_data();
    void readsUprightAndOpaque();
    void largePictureScrolls();

private:
    QString fixture(const QString &name, const QByteArray &bytes) const;
    void clickImage(const QString &answer);

    // Made afresh in init before every test function, so each one starts with a newly opened
    // window and empty scripted answers and records.
    std::unique_ptr<WindowDriver> m_driver;
};

void TestPicture::init()
{
    m_driver = std::make_unique<WindowDriver>();
    m_driver->open();
    QVERIFY(QTest::qWaitForWindowExposed(&m_driver->window()));
}

// Writes the bytes under the driver's root folder and returns the path whether or not the write
// succeeded.
QString TestPicture::fixture(const QString &name, const QByteArray &bytes) const
{
    const QString path = m_driver->root() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Queues the answer the scripted open dialog gives for this click, such as the empty answer
// cancelChangesNothing uses. Clearing pointerChanges first means later checks on the busy pointer
// see only this click.
void TestPicture::clickImage(const QString &answer)
{
    m_driver->services.openAnswers << answer;
    m_driver->services.pointerChanges.clear();
    m_driver->click(Control::ImageButton);
}

void TestPicture::cancelChangesNothing()
{
    // Two points are drawn first, so the test can show that a cancelled dialog leaves both the
    // drawn image and the route as they were.
    m_driver->draw({QPoint(10, 10), QPoint(300, 200)});
    const QImage drawn = m_driver->window().canvas().image();
    clickImage(QString());

    // Even a cancel makes exactly one open request. It carries the dialog's title, no preset file
    // name and bmp as the default extension.
    QCOMPARE(m_driver->services.openRequests.size(), 1);
    const OpenDialogRequest &request = m_driver->services.openRequests.constFirst();
    QCOMPARE(request.title, QStringLiteral("Ouvrir"));
    QCOMPARE(request.fileName, QString());
    QCOMPARE(request.defaultExtension, QStringLiteral("bmp"));
    // The two classic entries first, then every picture that reads, together (shown
    // first) and one by one, then every file.
    QVERIFY2(request.filter.startsWith(QStringLiteral("Image (*.bmp) |*.bmp|Photo (*.jpg) |*.jpg|Toutes les images|")),
             qPrintable(request.filter));
    QVERIFY2(request.filter.endsWith(QStringLiteral("|Tous les fichiers|*")), qPrintable(request.filter));
    // The dialog first opens on the all-pictures entry, not on BMP.
    QCOMPARE(m_driver->services.filtersShown, QList<int>{PictureLoader::everyPictureEntry});
    // Split on '|', the filter alternates labels and patterns. Entries 0–1 and 2–3 are the two
    // classic entries, entry 4 is the « Toutes les images » label and entry 5 is its
    // space-separated pattern list, which must name every format QImageReader supports.
    const QStringList entries = request.filter.split(QLatin1Char('|'));
    const QStringList all = entries[5].split(QLatin1Char(' '));
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        QVERIFY2(all.contains(QStringLiteral("*.") + QString::fromLatin1(format)), format.constData());
    QVERIFY(entries.contains(QStringLiteral("JPEG")) && entries.contains(QStringLiteral("*.jpeg *.jpg")));
    QVERIFY(entries.contains(QStringLiteral("PNG")) && entries.contains(QStringLiteral("*.png")));
    // With no picture loaded yet, the dialog starts in the current directory.
    QCOMPARE(request.initialFolder, QDir::currentPath());

    QCOMPARE(m_driver->window().canvas().image(), drawn);
    QCOMPARE(m_driver->window().points().size(), 2);
    // A cancel never turns on the busy pointer and shows no message box.
    QVERIFY(!m_driver->services.pointerChanges.contains(true));
    QVERIFY(!m_driver->services.busyPointer);
    QVERIFY(m_driver->services.messages.isEmpty());
}

void TestPicture::pictureSetsCanvasSize()
{
    // The yellow far-corner pixel shows the whole 640 × 480 picture is kept and not cropped to the
    // former canvas size.
    QImage map = filled(640, 480, QColor(20, 120, 60));
    map.setPixelColor(639, 479, Qt::yellow);
    const QString path = fixture(QStringLiteral("carte.bmp"), encoded(map, "BMP"));
    m_driver->draw({QPoint(10, 10), QPoint(300, 200)});
    clickImage(path);

    QCOMPARE(m_driver->window().canvas().size(), QSize(640, 480));
    QCOMPARE(m_driver->control(Control::Canvas)->size(), QSize(640, 480));
    // The picture is kept in RGB32, so the expected image is converted before the comparison.
    QCOMPARE(m_driver->window().canvas().picture(), map.convertToFormat(QImage::Format_RGB32));
    // The route is drawn over the new picture at once.
    QCOMPARE(m_driver->window().points().size(), 2);
    // (155, 105) is the midpoint of the segment from (10, 10) to (300, 200), since (10 + 300) / 2
    // = 155 and (10 + 200) / 2 = 105. Blue there shows the route was painted over the new map.
    QCOMPARE(m_driver->window().canvas().image().pixelColor(155, 105), QColor(0, 0, 255));
    QCOMPARE(m_driver->window().canvas().image().pixelColor(639, 479), QColor(Qt::yellow));
    // The pointer goes busy once while the file is read and comes back once afterwards.
    QCOMPARE(m_driver->services.pointerChanges, QList<bool>({true, false}));
    QVERIFY(m_driver->services.messages.isEmpty());

    // The dialog opens again where the picture was taken, on the entry it was left on,
    // even after a cancel.
    m_driver->services.filterAnswers << 3;
    clickImage(QString());
    // After a successful load, the dialog starts in the picture's folder, which is the driver's
    // root.
    QCOMPARE(m_driver->services.openRequests.last().initialFolder, m_driver->root());
    clickImage(QString());
    QCOMPARE(m_driver->services.filtersShown, (QList<int>{2, 2, 3}));
}

void TestPicture::refusedFileLeavesFormerPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QByteArray bmp = encoded(filled(640, 480, Qt::red), "BMP");
    QByteArray absurd = encoded(filled(20, 10, Qt::red), "BMP");
    // Offsets 18 and 22 of a BMP hold its width and height, as the « too wide » row's expected
    // 20000 × 10 shows. Setting both to 100000 makes the header absurd.
    qToLittleEndian<qint32>(100000, absurd.data() + 18);
    qToLittleEndian<qint32>(100000, absurd.data() + 22);
    const QByteArray png = encoded(filled(64, 48, Qt::red), "PNG");
    // Each row pairs a file's bytes with a phrase the result line must contain.
    QTest::newRow("no picture") << QByteArray("Ceci n'est pas une image.\n")
                                << "ce n'est pas une image que Corvelin sait lire";
    // Only the first half of the encoded file is kept, so the reader finds a valid header but runs
    // out of data.
    QTest::newRow("truncated BMP") << bmp.left(bmp.size() / 2) << "le fichier BMP s'arrête avant la fin";
    QTest::newRow("damaged PNG") << png.left(png.size() / 2) << "l'image PNG est abîmée ou incomplète";
    // So absurd that the reader does not take it for a picture at all.
    QTest::newRow("absurd size") << absurd << "ce n'est pas une image que Corvelin sait lire";
    // Only the width is enlarged here. The reader still takes the file for a picture, and the
    // loader refuses it for its size, quoting 20000 × 10.
    QByteArray wide = encoded(filled(20, 10, Qt::red), "BMP");
    qToLittleEndian<qint32>(20000, wide.data() + 18);
    QTest::newRow("too wide") << wide << "elle mesure 20000 × 10 pixels";
    // An empty array means no file is written at all, and the test points at a path that does not
    // exist.
    QTest::newRow("missing file") << QByteArray() << "fichier ou dossier introuvable";
}

void TestPicture::refusedFileLeavesFormerPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    // A former picture is loaded first, so the test can see that the refusal keeps it and its
    // size.
    const QImage former = filled(300, 200, QColor(90, 90, 200));
    clickImage(fixture(QStringLiteral("avant.bmp"), encoded(former, "BMP")));
    QCOMPARE(m_driver->window().canvas().picture(), former);

    const QString path = bytes.isEmpty() ? m_driver->root() + QStringLiteral("/absent.bmp")
                                         : fixture(QStringLiteral("mauvais.bmp"), bytes);
    clickImage(path);
    QCOMPARE(m_driver->window().canvas().picture(), former);
    QCOMPARE(m_driver->window().canvas().size(), QSize(300, 200));
    // The pointer was switched at least once during the failed load and ends not busy.
    QVERIFY(!m_driver->services.pointerChanges.isEmpty());
    QCOMPARE(m_driver->services.pointerChanges.last(), false);
    QVERIFY(m_driver->services.messages.isEmpty());
    // No message box, yet not silent: the line under the canvas says why.
    const QString said = m_driver->window().resultLine().text();
    // The line names only the file, not its folder, then gives the reason, then says the former
    // map stays.
    QVERIFY2(said.startsWith(QStringLiteral("L'image « %1 » n'est pas chargée : ").arg(QFileInfo(path).fileName()))
                     && said.contains(why) && said.contains(QStringLiteral("la carte d'avant reste. Les images iront dans ")),
             qPrintable(said));
}

void TestPicture::readsUprightAndOpaque_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("color");

    // Stored left half red, right half blue: shown upright, red is on top.
    QImage photo = filled(40, 20, Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            photo.setPixelColor(x, y, Qt::red);
    // The picture is stored 40 × 20 with the helper's turn-clockwise orientation, so it reads
    // upright as 20 × 40. (10, 5) lies in its top half and (10, 35) in its bottom half.
    const QByteArray turned = jpegTurnedClockwise(photo);
    QTest::newRow("turned, top") << turned << QSize(20, 40) << QPoint(10, 5) << QColor(Qt::red);
    QTest::newRow("turned, bottom") << turned << QSize(20, 40) << QPoint(10, 35) << QColor(Qt::blue);

    // One transparent pixel and one opaque blue pixel. The expected rows show the transparent
    // pixel coming out white, flattened, with the blue one kept.
    QImage glass(2, 1, QImage::Format_ARGB32);
    glass.setPixelColor(0, 0, Qt::transparent);
    glass.setPixelColor(1, 0, Qt::blue);
    const QByteArray png = encoded(glass, "PNG");
    QTest::newRow("transparent") << png << QSize(2, 1) << QPoint(0, 0) << QColor(Qt::white);
    QTest::newRow("opaque") << png << QSize(2, 1) << QPoint(1, 0) << QColor(Qt::blue);

    // An 8K JPEG is checked at its last pixel, so a picture this large is read whole at full size.
    QTest::newRow("8K") << encoded(filled(7680, 4320, Qt::green), "JPEG") << QSize(7680, 4320)
                        << QPoint(7679, 4319) << QColor(Qt::green);
}

void TestPicture::readsUprightAndOpaque()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QFETCH(QColor, color);
    // read takes an open device, so the bytes are wrapped in a read-only buffer.
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const std::optional<QImage> image = PictureLoader::read(buffer);
    QVERIFY(image);
    QCOMPARE(image->size(), size);
    // For every row, the result has no alpha channel, whatever the source format.
    QVERIFY(!image->hasAlphaChannel());
    QVERIFY2(near(image->pixelColor(at), color), qPrintable(image->pixelColor(at).name()));
}

void TestPicture::largePictureScrolls()
{
    MainWindow &window = m_driver->window();
    // The 3000 × 2000 picture must need both scroll bars, which the maximum checks below confirm.
    clickImage(fixture(QStringLiteral("grande.png"), encoded(filled(3000, 2000, Qt::white), "PNG")));
    QCOMPARE(window.canvas().size(), QSize(3000, 2000));
    // Lets the scroll area take in the new canvas size before its scroll bars are read.
    QCoreApplication::processEvents();

    auto *area = window.findChild<QScrollArea *>();
    QVERIFY(area);
    QScrollBar *across = area->horizontalScrollBar();
    QScrollBar *down = area->verticalScrollBar();
    QVERIFY(across->maximum() > 0 && down->maximum() > 0);
    across->setValue(across->maximum());
    down->setValue(down->maximum());

    // A click on what the window shows near the bottom right of the scrolled map.
    const QSize room = area->viewport()->size();
    // The click point is 5 pixels in from the viewport's bottom-right corner. It is mapped to
    // window coordinates so childAt can show the click lands on the canvas and not on a scroll
    // bar.
    const QPoint inWindow = area->viewport()->mapTo(&window, QPoint(room.width() - 5, room.height() - 5));
    QWidget *target = window.childAt(inWindow);
    QCOMPARE(target, m_driver->control(Control::Canvas));
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, inWindow));

    // Scrolled fully, the scroll offset plus the click point gives canvas pixel (2995, 1995),
    // which is the far corner less 5 each way. This shows the offset is taken into account.
    const QPoint expected = QPoint(across->value(), down->value()) + QPoint(room.width() - 5, room.height() - 5);
    QCOMPARE(expected, QPoint(2995, 1995));
    // The stored point is the pixel times 15: 2995 × 15 = 44925 across and 1995 × 15 = 29925 down.
    QCOMPARE(window.points().at(0), WindowDriver::point(expected.x() * 15, expected.y() * 15, 4, 16711680));
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
