/*
 * Drives the main window and the sequence generator to check what a run writes into the sequences
 * folder: which BMP frame files appear and what they hold, which messages are shown, and how
 * existing files, bad settings, unsafe prefixes and failures are handled. Most tests open the
 * window through WindowDriver, draw part of a three-point route, set fields and then call go().
 * They use driver.services.onPump to watch the window and folder while the run is pumping events.
 * Afterwards they compare the recorded messages, the file list and the canvas. Two tests skip the
 * window and wire Route, Canvas, FileListing, SequenceGenerator and GenerationDialogue by hand, so
 * they can compare each written file pixel for pixel with a frame rendered alone or with a
 * reference strip.
 */
#include "WindowDriver.h"
#include "app/GenerationDialogue.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"
#include "route/Route.h"
#include "sequence/FrameRenderer.h"
#include "sequence/SequenceGenerator.h"

#include <QProcess>
#include <QtTest>

// Needed so AnimationOptions can be a QTest data column, as in framesMatchWholePictures_data.
Q_DECLARE_METATYPE(AnimationOptions)

namespace {

// Pure red, so reading a pixel at onSegment1 or onSegment2 tells route pixels apart from the
// picture underneath.
const QColor routeColor(255, 0, 0);
// Three points on one line across the built-in 400 x 300 picture.
const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(380, 150)};
// Midpoint of the first segment, (20 + 200) / 2 = 110 on y 150; it only turns routeColor once the
// route reaches the second point.
const QPoint onSegment1(110, 150);
// Midpoint of the second segment, (200 + 380) / 2 = 290; it is coloured only in the last step.
const QPoint onSegment2(290, 150);

// The window, drawing in routeColor 6 pixels wide.
void open(WindowDriver &driver)
{
    driver.open();
    driver.chooseColor(routeColor);
    // The width goes in as text, the way a user would type it into the field.
    driver.setText(Control::WidthField, QStringLiteral("6"));
}

// Makes a file undeletable even for root, and makes it deletable again on the way out.
class Immutable
{
public:
    explicit Immutable(const QString &path)
        : m_path(path)
    {
        // An exit code of 0 means the attribute was set. Any other result leaves m_done false,
        // including -2 when chattr cannot be started at all.
        m_done = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~Immutable()
    {
        // Only undoes an attribute that was actually set.
        if (m_done)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    // Lets a test skip, rather than fail, on systems where the attribute cannot be set.
    bool done() const { return m_done; }

private:
    QString m_path;
    bool m_done = false;
};

}

class TestGeneration : public QObject
{
    Q_OBJECT

private slots:
    void emptyRouteOnlyTellsSo();
    void confirmationCancelled_data();
    void confirmationCancelled();
    void consentDeletesThePrefixFramesFirst_data();
    void consentDeletesThePrefixFramesFirst();
    void framesShowEachStep();
    void framesMatchWholePictures_data();
    void framesMatchWholePictures();
    void defaultFramesAsBefore_data();
    void defaultFramesAsBefore();
    void numbering_data();
    void numbering();
    void settingThatIsNoNumber_data();
    void settingThatIsNoNumber();
    void lengthInSecondsLeavesFramesUnread();
    void hostilePrefixStaysInside_data();
    void hostilePrefixStaysInside();
    void frameThatCannotBeWritten();
    void writeFailureMidRunKeepsEarlierFrames();
    void deletionThatFails();
    void quitDuringRun();
};

// With Seq0001.bmp already present and nothing drawn, the single information message shows that
// the empty-route check comes before any question about existing files. The file is left in place.
void TestGeneration::emptyRouteOnlyTellsSo()
{
    WindowDriver driver;
    WindowDriver::writeFile(driver.frame(QStringLiteral("Seq0001.bmp")));
    open(driver);
    driver.go();
    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.services.messages[0].text, QStringLiteral("Tracez un trajet avant de générer !"));
    QCOMPARE(driver.services.messages[0].code, Services::MessageCode::Information);
    QCOMPARE(driver.sequenceFiles(), QStringList(QStringLiteral("Seq0001.bmp")));
}

void TestGeneration::confirmationCancelled_data()
{
    QTest::addColumn<QStringList>("existing");
    // Written once the window is open, as another program would.
    QTest::addColumn<bool>("later");
    QTest::addColumn<QString>("text");
    // Singular wording, shared by both one-file rows.
    const QString one = QStringLiteral("Un fichier séquence (Seq0001.bmp) existe déjà !\n\n"
                                       "Voulez-vous le supprimer pour continuer ?");
    QTest::newRow("one file") << QStringList{QStringLiteral("Seq0001.bmp")} << false << one;
    // The file only appears after open(), so the folder has to be read when Go is clicked, not
    // when the window opens.
    QTest::newRow("one file, put there later") << QStringList{QStringLiteral("Seq0001.bmp")} << true << one;
    QTest::newRow("twelve files") << WindowDriver::frameNames(1, 12) << false
                                  << QStringLiteral("Des fichiers séquences (de Seq0001.bmp à Seq0012.bmp) "
                                                    "existent déjà !\n\n"
                                                    "Voulez-vous les supprimer pour continuer ?");
    // The range ends at Seq39698.bmp even though Seq9999.bmp sorts last as text. The names are
    // ordered by their number: 99 < 9999 < 10000 < 39698.
    QTest::newRow("numbers past 9999 in number order")
            << QStringList{QStringLiteral("Seq0099.bmp"), QStringLiteral("Seq10000.bmp"),
                           QStringLiteral("Seq39698.bmp"), QStringLiteral("Seq9999.bmp")}
            << false
            << QStringLiteral("Des fichiers séquences (de Seq0099.bmp à Seq39698.bmp) existent déjà !\n\n"
                              "Voulez-vous les supprimer pour continuer ?");
}

// A Cancel reply must leave every existing file, and the drawn canvas, exactly as they were.
void TestGeneration::confirmationCancelled()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, later);
    QFETCH(QString, text);
    WindowDriver driver;
    // Wrapped in a lambda so the same writes can run either before or after the window opens.
    const auto writeExisting = [&] {
        for (const QString &name : existing)
            WindowDriver::writeFile(driver.frame(name));
    };
    if (!later)
        writeExisting();
    open(driver);
    if (later)
        writeExisting();
    driver.draw(threePoints);
    const QImage drawn = driver.window().canvas().image();
    QCOMPARE(drawn.pixelColor(onSegment2), routeColor);
    bool cleared = false;
    // cleared turns true if, at any pump, the canvas differs from the drawn route. A cancelled run
    // must never redraw the canvas.
    driver.services.onPump = [&] { cleared = cleared || driver.window().canvas().image() != drawn; };
    // The one scripted reply to the OK/Cancel question.
    driver.services.answers = {Services::Answer::Cancel};

    driver.go();

    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.services.messages[0].text, text);
    QCOMPARE(driver.services.messages[0].code, Services::MessageCode::OkCancel | Services::MessageCode::Exclamation);
    QCOMPARE(driver.sequenceFiles(), existing);
    QVERIFY(!cleared);
    QCOMPARE(driver.window().canvas().image(), drawn);
}

// Each row gives a prefix, the files present beforehand, and the full folder after consent. Only
// names that start with the trimmed prefix and end in ".bmp" in any case are deleted, and then two
// new frames are written.
void TestGeneration::consentDeletesThePrefixFramesFirst_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("after");
    const QStringList others = {QStringLiteral("Other0001.bmp"), QStringLiteral("Seq0001.txt"),
                                QStringLiteral("Seq0001.bmp.txt")};
    // With "Seq", the files Seq0500.bmp, Seq2_0001.bmp, Seq.BMP and Sequence.bmp all go, while
    // Other0001.bmp and the .txt files stay. Seq0001.bmp in the result is a new frame.
    QTest::newRow("Seq, foreign and longer names included")
            << "Seq"
            << others + QStringList{QStringLiteral("Seq0001.bmp"), QStringLiteral("Seq0500.bmp"),
                                    QStringLiteral("Seq2_0001.bmp"), QStringLiteral("Seq.BMP"),
                                    QStringLiteral("Sequence.bmp")}
            << others + QStringList{QStringLiteral("Seq0001.bmp"), QStringLiteral("Seq0002.bmp")};
    // The prefix is trimmed to "Vol": Volcan0001.bmp matches and is deleted, while Seq0001.bmp
    // does not match and stays.
    QTest::newRow("spaces around the prefix")
            << "  Vol "
            << QStringList{QStringLiteral("Volcan0001.bmp"), QStringLiteral("Seq0001.bmp")}
            << QStringList{QStringLiteral("Seq0001.bmp"), QStringLiteral("Vol0001.bmp"),
                           QStringLiteral("Vol0002.bmp")};
    // An empty prefix matches every .bmp or .BMP name. The new frames are then named by their
    // digits alone.
    QTest::newRow("empty prefix takes every BMP file")
            << ""
            << others + QStringList{QStringLiteral("Seq0001.bmp"), QStringLiteral("x.BMP")}
            << QStringList{QStringLiteral("0001.bmp"), QStringLiteral("0002.bmp"),
                           QStringLiteral("Seq0001.bmp.txt"), QStringLiteral("Seq0001.txt")};
    // "*" is matched literally: *old.bmp is deleted, but a.bmp stays.
    QTest::newRow("star is a plain character")
            << "*"
            << QStringList{QStringLiteral("*old.bmp"), QStringLiteral("a.bmp"), QStringLiteral("Seq0001.bmp")}
            << QStringList{QStringLiteral("*0001.bmp"), QStringLiteral("*0002.bmp"),
                           QStringLiteral("Seq0001.bmp"), QStringLiteral("a.bmp")};
    // "[" is also literal and does not start a character set, so x.bmp stays.
    QTest::newRow("bracket is a plain character")
            << "["
            << QStringList{QStringLiteral("[x.bmp"), QStringLiteral("x.bmp")}
            << QStringList{QStringLiteral("[0001.bmp"), QStringLiteral("[0002.bmp"), QStringLiteral("x.bmp")};
}

void TestGeneration::consentDeletesThePrefixFramesFirst()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, after);
    WindowDriver driver;
    for (const QString &name : existing)
        WindowDriver::writeFile(driver.frame(name));
    open(driver);
    driver.setText(Control::PrefixField, prefix);
    // Only two points are drawn, which gives the two new frames expected in every row.
    driver.draw(threePoints.mid(0, 2));
    const QString trimmed = prefix.trimmed();
    QStringList atFirstPump;
    // The folder is snapshotted at the first pump. By then the deletion must be finished and no
    // new frame may exist yet, or the check below would see a prefix frame.
    driver.services.onPump = [&] {
        if (atFirstPump.isEmpty())
            atFirstPump = driver.sequenceFiles();
    };

    driver.go();

    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.services.messages[0].code, Services::MessageCode::OkCancel | Services::MessageCode::Exclamation);
    // Any name in the snapshot that still matches the trimmed prefix and ".bmp" means the run
    // began before the deletion was done.
    for (const QString &name : atFirstPump)
        QVERIFY2(!name.startsWith(trimmed) || !name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive),
                 qPrintable(name + QStringLiteral(" still there when the run began")));
    // The expected list is sorted first, so a row can list its names in any order.
    after.sort();
    QCOMPARE(driver.sequenceFiles(), after);
    // The first new frame uses the trimmed prefix and is the full 400 x 300 picture.
    QCOMPARE(QImage(driver.frame(trimmed + QStringLiteral("0001.bmp"))).size(), QSize(400, 300));
    // The window's listing already counts the two new files.
    QCOMPARE(driver.window().frameListing().count(), 2);
}

void TestGeneration::framesShowEachStep()
{
    WindowDriver driver;
    open(driver);
    // Two frames per step. Three points give three steps (start, first segment done, second
    // segment done), so 3 × 2 = 6 files.
    driver.setText(Control::FramesField, QStringLiteral("2"));
    driver.draw(threePoints);
    bool inputsLocked = true;
    // inputsLocked stays true only if, at every pump, Go, the prefix field and the canvas are
    // disabled while Quit stays enabled.
    driver.services.onPump = [&] {
        inputsLocked = inputsLocked && !driver.control(Control::GoButton)->isEnabled()
                && !driver.control(Control::PrefixField)->isEnabled()
                && !driver.control(Control::Canvas)->isEnabled()
                && driver.control(Control::QuitButton)->isEnabled();
    };

    driver.go();

    QVERIFY(driver.services.messages.isEmpty());
    QCOMPARE(driver.sequenceFiles(), WindowDriver::frameNames(1, 6));
    const QImage background = driver.window().canvas().picture();
    for (int number = 1; number <= 6; ++number) {
        QFile file(driver.frame(WindowDriver::frameName(number)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Uncompressed 24-bit BMP: "BM", 24 bits per pixel, compression 0.
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        // Standard BMP header layout: the bits-per-pixel field sits at offset 28 and compression
        // at offset 30, after the 14-byte file header.
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));

        const QImage image = QImage::fromData(bytes, "BMP");
        QCOMPARE(image.size(), QSize(400, 300));
        // Files 1–2 are step 0, 3–4 are step 1 and 5–6 are step 2. For example, file 3 gives (3 -
        // 1) / 2 = 1, so only the first midpoint is red.
        const int step = (number - 1) / 2;
        QCOMPARE(image.pixelColor(onSegment1), step >= 1 ? routeColor : background.pixelColor(onSegment1));
        QCOMPARE(image.pixelColor(onSegment2), step >= 2 ? routeColor : background.pixelColor(onSegment2));
    }
    QVERIFY(inputsLocked);
    // Once the run ends, the inputs are enabled again.
    QVERIFY(driver.control(Control::GoButton)->isEnabled());
    QVERIFY(driver.control(Control::Canvas)->isEnabled());
    QCOMPARE(driver.window().frameListing().names(), WindowDriver::frameNames(1, 6));
}

void TestGeneration::framesMatchWholePictures_data()
{
    QTest::addColumn<AnimationOptions>("options");
    QTest::addColumn<int>("frames");
    // Each set of options builds on the previous one: smooth growth, then the car marker, then
    // steady speed with two held frames at each end.
    AnimationOptions smooth;
    smooth.growth = AnimationOptions::Growth::Smooth;
    AnimationOptions car = smooth;
    car.marker = AnimationOptions::Marker::Car;
    AnimationOptions steady = car;
    steady.pace = AnimationOptions::Pace::Speed;
    steady.holdStart = 2;
    steady.holdEnd = 2;
    AnimationOptions pointsWithCar;
    pointsWithCar.marker = AnimationOptions::Marker::Car;
    QTest::newRow("points, 1 frame") << AnimationOptions() << 1;
    QTest::newRow("points with the car") << pointsWithCar << 2;
    QTest::newRow("smooth") << smooth << 3;
    QTest::newRow("smooth with the car") << car << 4;
    QTest::newRow("steady speed, car and holds") << steady << 5;
}

// Each step encodes again only what changed: every file must still be the whole
// picture of its frame, as made alone on a clean canvas.
void TestGeneration::framesMatchWholePictures()
{
    QFETCH(AnimationOptions, options);
    QFETCH(int, frames);
    // A gradient background, so nearly every pixel differs; a file that kept a stale region from
    // an earlier step would then fail to match. The values stay within 0–255: x * 2 ≤ 192 and y *
    // 4 ≤ 240.
    QImage background(97, 61, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb(x * 2, y * 4, 128));
    }
    QTemporaryDir folder;
    ScriptedServices services;
    QList<RoutePoint> points;
    Canvas canvas(background);
    Route route(points, canvas);
    for (const QPoint &point : {QPoint(8, 8), QPoint(88, 12), QPoint(84, 52), QPoint(10, 40), QPoint(50, 30)})
        route.addPoint(RoutePoint::at(QPointF(point * 15), 5, Qt::red));
    FileListing listing;
    listing.setFolder(folder.path());
    listing.setPrefix(QStringLiteral("Seq"));
    SequenceGenerator generator(route, canvas, listing);
    GenerationDialogue dialogue(services, [] { return true; });
    // prepare must accept prefix "Seq", start 1, the row's frame count and its options before the
    // run starts.
    QVERIFY(dialogue.prepare(generator, listing, QStringLiteral("Seq"), 1, frames, options));
    generator.run(dialogue);

    const FramePlan &plan = generator.plan();
    // Exactly one file is written for each frame in the plan.
    QCOMPARE(listing.count(), int(plan.count()));
    for (qint64 k = 0; k < plan.count(); ++k) {
        // A fresh canvas for each frame, so the expected picture carries nothing over from earlier
        // frames.
        Canvas alone(background);
        FrameRenderer renderer(alone, plan);
        renderer.render(plan.frame(k));
        // Converted to RGB32 so the comparison is made in the same format as renderer.frame().
        const QImage written = QImage(folder.filePath(WindowDriver::frameName(int(k + 1))))
                                       .convertToFormat(QImage::Format_RGB32);
        QVERIFY2(written == renderer.frame(), qPrintable(QStringLiteral("frame %1").arg(k + 1)));
    }
}

void TestGeneration::defaultFramesAsBefore_data()
{
    QTest::addColumn<int>("width");
    // One row for each of the three widths that have a reference strip.
    for (int width : {2, 4, 6})
        QTest::addRow("width %d", width) << width;
}

void TestGeneration::defaultFramesAsBefore()
{
    // tests/reference/widthN.png: the four batches of this route side by side, as the
    // program drew them before lines of odd width were mended.
    QFETCH(int, width);
    // The strip is 240 × 40, made of four 60 × 40 batches placed side by side.
    const QImage strip(QStringLiteral(CORVELIN_SOURCE_DIR "/tests/reference/width%1.png").arg(width));
    QCOMPARE(strip.size(), QSize(240, 40));
    QImage background(60, 40, QImage::Format_RGB32);
    background.fill(QColor(230, 230, 230));

    QTemporaryDir folder;
    ScriptedServices services;
    QList<RoutePoint> points;
    Canvas canvas(background);
    Route route(points, canvas);
    for (const QPoint &point : {QPoint(6, 6), QPoint(50, 6), QPoint(50, 34), QPoint(10, 20)})
        route.addPoint(RoutePoint::at(QPointF(point * 15), width, Qt::red));
    FileListing listing;
    listing.setFolder(folder.path());
    listing.setPrefix(QStringLiteral("Seq"));
    SequenceGenerator generator(route, canvas, listing);
    GenerationDialogue dialogue(services, [] { return true; });
    // No options are passed here, so the default animation is tested, with 2 frames per step.
    QVERIFY(dialogue.prepare(generator, listing, QStringLiteral("Seq"), 1, 2));
    generator.run(dialogue);

    // Four points give four steps; at 2 frames each that makes 8 files.
    QCOMPARE(listing.names(), WindowDriver::frameNames(1, 8));
    for (int frame = 0; frame < 8; ++frame) {
        const QImage written = QImage(folder.filePath(WindowDriver::frameName(frame + 1)))
                                       .convertToFormat(QImage::Format_RGB32);
        // frame / 2 picks the batch. For example, frame index 5 maps to batch 2, which is the
        // strip copied from x = 120.
        QVERIFY2(written == strip.copy(60 * (frame / 2), 0, 60, 40).convertToFormat(QImage::Format_RGB32),
                 qPrintable(QString::number(frame + 1)));
    }
}

void TestGeneration::numbering_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("names");
    QStringList wide;
    // Names 98 through 394 make 297 files: three points give three steps, times 99 frames each.
    for (int number = 98; number <= 394; ++number)
        wide << WindowDriver::frameName(number);
    QTest::newRow("98, 99 frames, 3 points") << "98" << "99" << 3 << wide;
    QTest::newRow("start 0") << "0" << "1" << 2 << QStringList{"Seq0000.bmp", "Seq0001.bmp"};
    // Start -2 with 2 frames and 2 points numbers the files -2, -1, 0 and 1. The four-digit
    // padding counts the minus sign, giving "00-2".
    QTest::newRow("negative start")
            << "-2" << "2" << 2
            << QStringList{"Seq00-1.bmp", "Seq00-2.bmp", "Seq0000.bmp", "Seq0001.bmp"};
    // A single point still gives one step, written 3 times.
    QTest::newRow("one point") << "1" << "3" << 1 << WindowDriver::frameNames(1, 3);
    // Zero or negative frame counts write nothing and show no message.
    QTest::newRow("0 frames") << "1" << "0" << 3 << QStringList();
    QTest::newRow("negative frames") << "1" << "-3" << 3 << QStringList();
}

void TestGeneration::numbering()
{
    QFETCH(QString, start);
    QFETCH(QString, frames);
    QFETCH(int, points);
    QFETCH(QStringList, names);
    WindowDriver driver;
    open(driver);
    driver.setText(Control::StartField, start);
    driver.setText(Control::FramesField, frames);
    driver.draw(threePoints.mid(0, points));
    const QImage drawn = driver.window().canvas().image();
    bool cleared = false;
    // cleared turns true if, at any pump, the canvas shows the bare picture with no route.
    driver.services.onPump = [&] {
        cleared = cleared || driver.window().canvas().image() == driver.window().canvas().picture();
    };

    driver.go();

    QVERIFY(driver.services.messages.isEmpty());
    QCOMPARE(driver.sequenceFiles(), names);
    // The route is drawn again from a clear canvas, whether or not frames are written.
    QVERIFY(cleared);
    QCOMPARE(driver.window().canvas().image(), drawn);
}

void TestGeneration::settingThatIsNoNumber_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("field");
    QTest::newRow("start letters") << "ab" << "1" << "« No départ »";
    // A lone space also counts as no number.
    QTest::newRow("start empty") << " " << "1" << "« No départ »";
    QTest::newRow("frames letters") << "1" << "x" << "« Frames »";
    QTest::newRow("frames empty") << "1" << "" << "« Frames »";
}

void TestGeneration::settingThatIsNoNumber()
{
    QFETCH(QString, start);
    QFETCH(QString, frames);
    QFETCH(QString, field);
    WindowDriver driver;
    WindowDriver::writeFile(driver.frame(QStringLiteral("Seq0001.bmp")));
    open(driver);
    driver.draw(threePoints);
    const QImage drawn = driver.window().canvas().image();
    driver.setText(Control::StartField, start);
    driver.setText(Control::FramesField, frames);

    driver.go();

    // A single message, naming the bad field. The question about the existing Seq0001.bmp is never
    // asked, and that file stays.
    QCOMPARE(driver.services.messages.size(), 1);
    QVERIFY2(driver.services.messages[0].text.contains(field),
             qPrintable(driver.services.messages[0].text));
    QCOMPARE(driver.sequenceFiles(), QStringList(QStringLiteral("Seq0001.bmp")));
    QCOMPARE(driver.window().canvas().image(), drawn);
}

void TestGeneration::lengthInSecondsLeavesFramesUnread()
{
    // 0.2 s at 25 frames a second: 5 frames, whatever "Frames" holds.
    WindowDriver driver;
    open(driver);
    driver.draw(threePoints);
    // A duration replaces the frame count: 0.2 × 25 = 5.
    AnimationOptions options;
    options.duration = 0.2;
    driver.window().setAnimationOptions(options);
    // Clearing Frames shows that the field is not validated when a duration is set.
    driver.setText(Control::FramesField, QString());

    driver.go();

    QVERIFY(driver.services.messages.isEmpty());
    QCOMPARE(driver.sequenceFiles(), WindowDriver::frameNames(1, 5));
}

void TestGeneration::hostilePrefixStaysInside_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("parent") << "../x";
    QTest::newRow("sub-folder") << "a/b";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("backslash") << "..\\x";
    // ABSOLUTE is replaced in the test with the driver's root path, so this row gives an absolute
    // path.
    QTest::newRow("absolute") << "ABSOLUTE/x";
}

void TestGeneration::hostilePrefixStaysInside()
{
    QFETCH(QString, prefix);
    WindowDriver driver;
    prefix.replace(QStringLiteral("ABSOLUTE"), driver.root());
    // Files a prefix reaching outside would match or overwrite.
    QVERIFY(QDir().mkpath(driver.sequences() + QStringLiteral("/a")));
    // Each name sits where a row's prefix plus "0001.bmp" would land, for example ../x at
    // root/x0001.bmp and a/b at sequences/a/b0001.bmp.
    for (const char *name : {"x0001.bmp", "sequences/a/b0001.bmp", "sequences/..0001.bmp",
                             "sequences/.0001.bmp", "sequences/Seq0001.bmp"})
        WindowDriver::writeFile(driver.root() + QLatin1Char('/') + QLatin1String(name));
    // A snapshot of the whole root tree, so any file created or deleted anywhere is caught.
    const QStringList before = driver.allFiles();
    open(driver);
    driver.setText(Control::PrefixField, prefix);
    driver.draw(threePoints);

    driver.go();

    QCOMPARE(driver.services.messages.size(), 1);
    // Exclamation alone, without OkCancel: the prefix is refused outright and nothing is asked.
    QCOMPARE(driver.services.messages[0].code, Services::MessageCode::Exclamation);
    QVERIFY2(driver.services.messages[0].text.contains(QStringLiteral("préfixe")),
             qPrintable(driver.services.messages[0].text));
    // Nothing was deleted or written, including the ordinary Seq0001.bmp.
    QCOMPARE(driver.allFiles(), before);
}

void TestGeneration::frameThatCannotBeWritten()
{
    WindowDriver driver;
    open(driver);
    driver.draw(threePoints);
    // The sequences folder is replaced with a plain file of the same name, so the first frame
    // cannot be created.
    QVERIFY(QDir(driver.sequences()).removeRecursively());
    WindowDriver::writeFile(driver.sequences());
    const QStringList before = driver.allFiles();

    driver.go();

    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.services.messages[0].code, Services::MessageCode::Critical);
    // The error names the full path of the first frame.
    QVERIFY2(driver.services.messages[0].text.contains(driver.frame(QStringLiteral("Seq0001.bmp"))),
             qPrintable(driver.services.messages[0].text));
    QCOMPARE(driver.allFiles(), before);
    // No frame was written, the listing is empty, and Go can be clicked again.
    QCOMPARE(driver.window().frameListing().count(), 0);
    QVERIFY(driver.control(Control::GoButton)->isEnabled());
}

void TestGeneration::writeFailureMidRunKeepsEarlierFrames()
{
    WindowDriver driver;
    // A folder under the name of frame 3: frames 1 and 2 can be written, 3 cannot.
    QVERIFY(QDir().mkpath(driver.frame(QStringLiteral("Seq0003.bmp"))));
    open(driver);
    driver.setText(Control::FramesField, QStringLiteral("2"));
    driver.draw(threePoints);

    driver.go();

    QCOMPARE(driver.services.messages.size(), 1);
    QVERIFY2(driver.services.messages[0].text.contains(driver.frame(QStringLiteral("Seq0003.bmp"))),
             qPrintable(driver.services.messages[0].text));
    // Frames 1 and 2 stay after the failure, and the run goes no further.
    QCOMPARE(driver.sequenceFiles(), WindowDriver::frameNames(1, 2));
    QVERIFY(QFileInfo(driver.frame(QStringLiteral("Seq0003.bmp"))).isDir());
    // The directory in the way is left untouched and empty.
    QVERIFY(QDir(driver.frame(QStringLiteral("Seq0003.bmp"))).isEmpty());
    QCOMPARE(driver.window().frameListing().names(), WindowDriver::frameNames(1, 2));
}

void TestGeneration::deletionThatFails()
{
    WindowDriver driver;
    for (const QString &name : WindowDriver::frameNames(1, 3))
        WindowDriver::writeFile(driver.frame(name));
    // Frame 2 becomes undeletable. Frame 1 goes first, which is why the message reports one file
    // already deleted.
    Immutable locked(driver.frame(WindowDriver::frameName(2)));
    if (!locked.done())
        QSKIP("cannot make a file undeletable here (chattr needs root on ext2/3/4)");
    open(driver);
    driver.draw(threePoints);
    const QImage drawn = driver.window().canvas().image();

    driver.go();

    // The second message carries the deletion failure, with the path, the system's error text and
    // the count already deleted.
    QCOMPARE(driver.services.messages.size(), 2);
    QCOMPARE(driver.services.messages[1].code, Services::MessageCode::Critical);
    const QString text = driver.services.messages[1].text;
    QVERIFY2(text.contains(driver.frame(WindowDriver::frameName(2)))
                     && text.contains(QStringLiteral("opération non permise"))
                     && text.contains(QStringLiteral("1 fichier a déjà été supprimé")),
             qPrintable(text));
    QVERIFY(driver.sequenceFiles().contains(WindowDriver::frameName(2)));
    // Frame 2 still has the size writeFile gave it, so it was not overwritten.
    QCOMPARE(QFileInfo(driver.frame(WindowDriver::frameName(2))).size(), 3);
    // The run did not start after the failed deletion, so the canvas still shows the drawn route.
    QCOMPARE(driver.window().canvas().image(), drawn);
    // Frame 1 had already been deleted before the failure.
    QVERIFY(!driver.sequenceFiles().contains(WindowDriver::frameName(1)));
}

void TestGeneration::quitDuringRun()
{
    WindowDriver driver;
    open(driver);
    // Batches of 20 frames: a stop that waited for the end of the batch would show.
    driver.setText(Control::FramesField, QStringLiteral("20"));
    driver.draw(threePoints);
    // -1 means Quit has not been clicked yet.
    int filesAtClick = -1;
    driver.services.onPump = [&] {
        // Frames are written while the next is drawn: the count may pass 25 between two looks.
        if (filesAtClick < 0 && driver.sequenceFiles().size() >= 25) {
            filesAtClick = int(driver.sequenceFiles().size());
            // Quit is clicked from inside a pump, while frames are still being produced.
            driver.click(Control::QuitButton);
        }
    };

    driver.go();

    QVERIFY(filesAtClick >= 25);
    // Quitting hid the window.
    QVERIFY(!driver.window().isVisible());
    // The frame in hand is finished, at most one more is written.
    const QStringList files = driver.sequenceFiles();
    QVERIFY2(files.size() <= filesAtClick + 1, qPrintable(files.join(' ')));
    // The remaining files run from 1 with no gap.
    QCOMPARE(files, WindowDriver::frameNames(1, int(files.size())));
    // Each file left behind is a complete 400 x 300 picture, not a partly written one.
    for (const QString &name : files)
        QCOMPARE(QImage(driver.frame(name)).size(), QSize(400, 300));
}

// Creates the application and runs each private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestGeneration)
#include "tst_generation.moc"
