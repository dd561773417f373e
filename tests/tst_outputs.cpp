// Every output read back by a reader of its own: the pictures by QImageReader, the
// videos by ffprobe and ffmpeg (from Debian's ffmpeg package).

#include "WindowDriver.h"
#include "app/ResultLine.h"
#include "app/MainWindow.h"
#include "output/PngSequenceWriter.h"
#include "output/VideoModule.h"
#include "platform/PrefixFiles.h"

#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// Registered so these enums can serve as QTest::addColumn columns and be read back with QFETCH in
// the data-driven tests.
Q_DECLARE_METATYPE(Output::Kind)
Q_DECLARE_METATYPE(VideoWriter::Codec)
Q_DECLARE_METATYPE(FrameWriter::End)

namespace {

// Across the built-in 400 x 300 picture, with a slanted middle segment for edges of
// partial coverage.
const QList<QPoint> route = {QPoint(20, 150), QPoint(200, 60), QPoint(380, 150)};

// Default options with only the output kind set; tests that need more change further fields on the
// returned copy.
AnimationOptions withOutput(Output::Kind kind)
{
    AnimationOptions options;
    options.output = kind;
    return options;
}

// QStandardPaths::findExecutable gives an empty string when the tool is not on PATH, and the
// callers then fail with an install hint instead of skipping.
QString program(const char *name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

}

class TestOutputs : public QObject
{
    Q_OBJECT

private slots:
    void pngFramesEqualBmpFrames();
    void overlayIsRouteAloneWithStraightAlpha();
    void videoReadsBack_data();
    void videoReadsBack();
    void mp4IsCloseToBmpFrames();
    void stoppedVideoPlaysFramesSoFar_data();
    void stoppedVideoPlaysFramesSoFar();
    void movIsOverlayWithAlpha();
    void overwriteQuestionFollowsOutput_data();
    void overwriteQuestionFollowsOutput();
    void replacedVideoStaysUntilTheNewOneIsWhole_data();
    void replacedVideoStaysUntilTheNewOneIsWhole();
    void stopDropsFramesInFlight();
    void videoHasEveryFrameTaken_data();
    void videoHasEveryFrameTaken();
    void missingVideoModuleFailsCleanly_data();
    void missingVideoModuleFailsCleanly();
};

// Runs the same route to BMP and then to PNG. The PNG run must give three frames, named like the
// BMP ones, with no message, each an opaque 400 x 300 PNG with the same pixels as its BMP
// counterpart.
void TestOutputs::pngFramesEqualBmpFrames()
{
    WindowDriver bmp;
    bmp.goWith(route, withOutput(Output::Kind::Bmp));
    WindowDriver png;
    png.goWith(route, withOutput(Output::Kind::Png));
    const QStringList bmpNames = bmp.sequenceFiles();
    QStringList pngNames = png.sequenceFiles();
    QCOMPARE(pngNames.size(), 3);
    // replaceInStrings renames the PNG list in place, so it equals the BMP list only if both runs
    // numbered their frames alike.
    QCOMPARE(pngNames.replaceInStrings(".png", ".bmp"), bmpNames);
    QCOMPARE(png.services.messages.size(), 0);
    for (const QString &name : bmpNames) {
        QImageReader reader(png.frame(QString(name).replace(".bmp", ".png")));
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), QSize(400, 300));
        const QImage frame = reader.read();
        QVERIFY(!frame.hasAlphaChannel());
        // Both sides are converted to RGB32 so that only colour differences count, not the stored
        // format.
        QCOMPARE(frame.convertToFormat(QImage::Format_RGB32), QImage(bmp.frame(name)).convertToFormat(QImage::Format_RGB32));
    }
}

// The BMP run of the same route is the reference for the line's colour, and the overlay run must
// produce PNG frames numbered 1 to 3.
void TestOutputs::overlayIsRouteAloneWithStraightAlpha()
{
    WindowDriver bmp;
    bmp.goWith(route, withOutput(Output::Kind::Bmp));
    WindowDriver driver;
    driver.goWith(route, withOutput(Output::Kind::Overlay));
    QCOMPARE(driver.sequenceFiles(), WindowDriver::frameNames(1, 3).replaceInStrings(".bmp", ".png"));

    const QImage first(driver.frame("Seq0001.png"));
    QVERIFY(first.hasAlphaChannel());
    QCOMPARE(first.size(), QSize(400, 300));
    // Nothing is drawn yet in the first frame, so it must equal a fully transparent 400 x 300
    // ARGB32 picture pixel for pixel.
    QVERIFY(first.convertToFormat(QImage::Format_ARGB32) == [] {
        QImage empty(400, 300, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }());

    const QImage last = QImage(driver.frame("Seq0003.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = QImage(bmp.frame("Seq0003.bmp")).convertToFormat(QImage::Format_RGB32);
    // One pixel right of the route's start lies on the drawn line; the overlay must show the very
    // colour the BMP frame has there.
    const QColor line = drawn.pixelColor(route[0] + QPoint(1, 0));
    QCOMPARE(last.pixelColor(route[0] + QPoint(1, 0)), line);
    // The bottom-left corner is far from the route and must stay fully transparent.
    QCOMPARE(qAlpha(last.pixel(10, 290)), 0);
    int partial = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            const QRgb pixel = last.pixel(x, y);
            // Only pixels with alpha strictly between 0 and 255, the anti-aliased edges, go
            // through the colour check below.
            if (qAlpha(pixel) == 0 || qAlpha(pixel) == 255)
                continue;
            ++partial;
            // Straight alpha: the edge keeps the line's own colour, only less opaque; a
            // premultiplied one read as straight would be darker.
            QVERIFY2(qAbs(qRed(pixel) - line.red()) <= 2 && qAbs(qGreen(pixel) - line.green()) <= 2
                             && qAbs(qBlue(pixel) - line.blue()) <= 2,
                     qPrintable(QStringLiteral("%1,%2: %3").arg(x).arg(y).arg(pixel, 8, 16)));
        }
    }
    // At least one edge pixel must exist, otherwise the straight-alpha check would have checked
    // nothing.
    QVERIFY(partial > 0);
}

void TestOutputs::videoReadsBack_data()
{
    QTest::addColumn<Output::Kind>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("pixelFormat");
    QTest::addColumn<QSize>("videoSize");
    // The pixel format as decoded: a ProRes decoder gives its 4444 with alpha at 12 bits.
    QTest::newRow("mp4") << Output::Kind::Mp4 << QSize(400, 300) << "h264" << "yuv420p" << QSize(400, 300);
    // 4:2:0 chroma needs even dimensions, so H.264 comes back padded from 401 x 299 to 402 x 300,
    // while the ProRes row below keeps the odd size.
    QTest::newRow("mp4, odd size padded") << Output::Kind::Mp4 << QSize(401, 299) << "h264" << "yuv420p"
                                          << QSize(402, 300);
    QTest::newRow("mov") << Output::Kind::Mov << QSize(400, 300) << "prores" << "yuva444p"
                         << QSize(400, 300);
    QTest::newRow("mov, odd size kept") << Output::Kind::Mov << QSize(401, 299) << "prores"
                                        << "yuva444p" << QSize(401, 299);
}

void TestOutputs::videoReadsBack()
{
    QFETCH(Output::Kind, kind);
    QFETCH(QSize, size);
    QFETCH(QString, codec);
    QFETCH(QString, pixelFormat);
    QFETCH(QSize, videoSize);
    if (program("ffprobe").isEmpty())
        QFAIL("ffprobe is missing: install Debian's ffmpeg package");
    AnimationOptions options = withOutput(kind);
    options.fps = 30;
    // With three held frames the video has six frames, the route's three and the three held, and
    // at 30 a second that gives the 0.2 s checked below.
    options.holdEnd = 3;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(200, 220, 190));
    WindowDriver driver;
    driver.goWith(route, options, picture);
    const QString name = QStringLiteral("Seq") + Output::extension(kind);
    QCOMPARE(driver.services.messages.size(), 0);
    QCOMPARE(driver.sequenceFiles(), QStringList{name});

    // ffprobe's JSON gives counts, rates and durations as strings but width and height as numbers,
    // hence toString in some checks and toInt in others.
    const QJsonObject stream = WindowDriver::probe(driver.frame(name));
    QCOMPARE(stream.value("codec_name").toString(), codec);
    QVERIFY2(stream.value("pix_fmt").toString().startsWith(pixelFormat),
             qPrintable(stream.value("pix_fmt").toString()));
    QCOMPARE(QSize(stream.value("width").toInt(), stream.value("height").toInt()), videoSize);
    QCOMPARE(stream.value("nb_read_frames").toString(), QStringLiteral("6"));
    QCOMPARE(stream.value("r_frame_rate").toString(), QStringLiteral("30/1"));
    QCOMPARE(stream.value("duration").toString().toDouble(), 0.2);
    // All four colour tags must say BT.709 limited ("tv") range, the same conversion that the PSNR
    // and alpha comparisons below assume when decoding.
    QCOMPARE(stream.value("color_space").toString(), QStringLiteral("bt709"));
    QCOMPARE(stream.value("color_primaries").toString(), QStringLiteral("bt709"));
    QCOMPARE(stream.value("color_transfer").toString(), QStringLiteral("bt709"));
    QCOMPARE(stream.value("color_range").toString(), QStringLiteral("tv"));
}

void TestOutputs::mp4IsCloseToBmpFrames()
{
    if (program("ffmpeg").isEmpty())
        QFAIL("ffmpeg is missing: install Debian's ffmpeg package");
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.marker = AnimationOptions::Marker::Car;
    WindowDriver bmp;
    bmp.goWith(route, options, QImage(), "12");
    options.output = Output::Kind::Mp4;
    WindowDriver mp4;
    mp4.goWith(route, options, QImage(), "12");
    // The BMP run is the reference: 24 frames, to be compared one by one with the video's 24.
    QCOMPARE(QDir(bmp.sequences()).entryList({"*.bmp"}).size(), 24);
    // The line names the video and its length: 24 frames at 25 a second.
    QVERIFY2(mp4.window().resultLine().text().startsWith(QStringLiteral("Vidéo Seq.mp4 de 1,0 s (24 images) écrite dans ")
                                                          + RunProgress::shortFolder(mp4.sequences())),
             qPrintable(mp4.window().resultLine().text()));

    // Frame by frame, the video against the BMP frames taken at the same rate, both in
    // BT.709 limited-range 4:2:0: what the encoding lost, and a wrong matrix would show.
    QProcess ffmpeg;
    // Input 0 is the video and input 1 the BMP sequence read at 25 frames a second. The BMPs are
    // converted to BT.709 limited-range yuv420p and passed with the video to the psnr filter. The
    // filter prints its summary to standard error at the info level, and the null muxer discards
    // the frames.
    ffmpeg.start(program("ffmpeg"), {"-v", "info", "-nostats", "-i", mp4.frame("Seq.mp4"),
                                     "-framerate", "25", "-i", bmp.frame("Seq%04d.bmp"),
                                     "-lavfi", "[1:v]scale=out_color_matrix=bt709:out_range=tv,format=yuv420p[b];"
                                                "[0:v][b]psnr",
                                     "-f", "null", "-"});
    // Waits up to two minutes; a timeout fails here, before the log is read.
    QVERIFY(ffmpeg.waitForFinished(120000));
    const QString log = QString::fromUtf8(ffmpeg.readAllStandardError());
    QCOMPARE(ffmpeg.exitCode(), 0);
    // The worst frame, not only the average, within 40 dB.
    const QRegularExpressionMatch psnr = QRegularExpression("PSNR .* min:([0-9.]+|inf)").match(log);
    QVERIFY2(psnr.hasMatch(), qPrintable(log.right(600)));
    QVERIFY2(psnr.captured(1) == "inf" || psnr.captured(1).toDouble() >= 40, qPrintable(psnr.captured(0)));
    // Printed on success too, so the margin above 40 dB can be followed.
    qInfo("%s", qPrintable(psnr.captured(0)));
}

void TestOutputs::stoppedVideoPlaysFramesSoFar_data()
{
    QTest::addColumn<Output::Kind>("kind");
    QTest::addColumn<Control>("control");
    QTest::addColumn<QString>("kept");
    QTest::newRow("mp4, Arrêter") << Output::Kind::Mp4 << Control::StopButton << "Seq-partiel.mp4";
    QTest::newRow("mov, Arrêter") << Output::Kind::Mov << Control::StopButton << "Seq-partiel.mov";
    QTest::newRow("mp4, Quitter") << Output::Kind::Mp4 << Control::QuitButton << "Seq-partiel.mp4";
}

void TestOutputs::stoppedVideoPlaysFramesSoFar()
{
    // Never under the name of the whole video: a video cut short would pass for it.
    QFETCH(Output::Kind, kind);
    QFETCH(Control, control);
    QFETCH(QString, kept);
    AnimationOptions options = withOutput(kind);
    // Fifty held frames make the run 53 frames long, so a click at the twentieth pump falls well
    // before the end.
    options.holdEnd = 50;
    WindowDriver driver;
    driver.open();
    driver.window().setAnimationOptions(options);
    driver.draw(route);
    // At each pump of the scripted services the counter is checked, and the control is clicked
    // once it reaches 20.
    driver.services.onPump = [&driver, &control] {
        if (driver.services.pumps == 20)
            driver.click(control);
    };
    driver.go();

    QCOMPARE(driver.services.messages.size(), 0);
    QCOMPARE(driver.sequenceFiles(), QStringList{kept});
    const int frames = WindowDriver::probe(driver.frame(kept)).value("nb_read_frames").toString().toInt();
    // At least one frame and fewer than the whole run's 53, so the partial is a real video cut
    // short.
    QVERIFY2(frames > 0 && frames < 53, qPrintable(QString::number(frames)));
    // Quitting closes the window, so there is no result line left to check.
    if (control == Control::QuitButton) {
        QVERIFY(!driver.window().isVisible());
        return;
    }
    QCOMPARE(driver.window().resultLine().text(),
             QStringLiteral("Arrêté après %1 images sur 53 ; vidéo inachevée gardée sous « %2 »")
                     .arg(frames)
                     .arg(kept));

    // The partial counts with the prefix's output: GO asks about it, and a stop before
    // the encoder took any frame keeps nothing.
    driver.services.pumps = 0;
    // The counter is reset just above, so this second run stops at its very first pump.
    driver.services.onPump = [&driver] {
        if (driver.services.pumps == 1)
            driver.click(Control::StopButton);
    };
    driver.go();
    // The one message is the question about the partial left by the first run. No file remains
    // after the stop, so that partial is gone too.
    QCOMPARE(driver.services.messages.size(), 1);
    QVERIFY2(driver.services.messages[0].text.contains(QStringLiteral("La vidéo %1 existe déjà.").arg(kept)),
             qPrintable(driver.services.messages[0].text));
    QVERIFY(driver.sequenceFiles().isEmpty());
    const QString stopped = driver.window().resultLine().text();
    QVERIFY2(stopped.startsWith(QStringLiteral("Arrêté après 0 ")) && !stopped.contains(QStringLiteral("vidéo")),
             qPrintable(stopped));
}

void TestOutputs::movIsOverlayWithAlpha()
{
    if (program("ffmpeg").isEmpty())
        QFAIL("ffmpeg is missing: install Debian's ffmpeg package");
    WindowDriver overlay;
    overlay.goWith(route, withOutput(Output::Kind::Overlay), QImage(), "4");
    WindowDriver mov;
    mov.goWith(route, withOutput(Output::Kind::Mov), QImage(), "4");
    const QStringList names = overlay.sequenceFiles();
    QCOMPARE(names.size(), 12);

    // Decoded as BT.709 limited range, back to straight RGBA: the overlay's frames, alpha
    // to the rounding of 10 bits, colours to ProRes's losses where the route covers.
    QProcess ffmpeg;
    ffmpeg.start(program("ffmpeg"), {"-v", "error", "-i", mov.frame("Seq.mov"), "-vf",
                                     "scale=in_color_matrix=bt709:in_range=tv,format=rgba",
                                     mov.frame("Dec%04d.png")});
    QVERIFY(ffmpeg.waitForFinished(120000));
    QCOMPARE(ffmpeg.exitCode(), 0);
    for (int i = 0; i < names.size(); ++i) {
        const QImage expected = QImage(overlay.frame(names[i])).convertToFormat(QImage::Format_ARGB32);
        // ffmpeg numbers its output from 1, so overlay frame i is compared with Dec numbered i +
        // 1, padded to four digits, e.g. Dec0001.png for the first.
        const QImage decoded = QImage(mov.frame(QStringLiteral("Dec%1.png").arg(i + 1, 4, 10, QLatin1Char('0'))))
                                       .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(decoded.size(), expected.size());
        int worstAlpha = 0;
        qint64 colourError = 0;
        qint64 covered = 0;
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb want = expected.pixel(x, y);
                const QRgb got = decoded.pixel(x, y);
                // Alpha is compared on every pixel, covered or not, and only the worst difference
                // is kept.
                worstAlpha = std::max(worstAlpha, qAbs(qAlpha(want) - qAlpha(got)));
                // Colour is judged only where the overlay is at least half opaque; the rest is
                // checked through alpha alone.
                if (qAlpha(want) < 128)
                    continue;
                ++covered;
                colourError += qAbs(qRed(want) - qRed(got)) + qAbs(qGreen(want) - qGreen(got))
                        + qAbs(qBlue(want) - qBlue(got));
            }
        }
        QVERIFY2(worstAlpha <= 1, qPrintable(QStringLiteral("%1: alpha off by %2").arg(names[i]).arg(worstAlpha)));
        // This allows an average error of 3 per channel: the summed error over three channels may
        // reach covered × 3 × 3, so 1000 covered pixels allow 9000.
        QVERIFY2(covered == 0 || colourError <= covered * 3 * 3,
                 qPrintable(QStringLiteral("%1: %2 over %3 pixels").arg(names[i]).arg(colourError).arg(covered)));
        qInfo("%s: alpha within %d, colour off by %.2f a channel", qPrintable(names[i]), worstAlpha,
              covered ? colourError / (3.0 * covered) : 0.0);
    }
}

void TestOutputs::overwriteQuestionFollowsOutput_data()
{
    QTest::addColumn<Output::Kind>("kind");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("question");
    // Files left from before after the run: the other outputs' and other prefixes'.
    QTest::addColumn<QStringList>("kept");
    // Existing frames of the same prefix and output are named as a range from the first to the
    // last. The BMP frame and the frame of another prefix are left alone.
    QTest::newRow("png") << Output::Kind::Png
                         << QStringList{"Seq0001.png", "Seq0012.png", "Seq0001.bmp", "Other0001.png"}
                         << "(de Seq0001.png à Seq0012.png)" << QStringList{"Other0001.png", "Seq0001.bmp"};
    QTest::newRow("bmp") << Output::Kind::Bmp << QStringList{"Seq0001.png", "Seq0005.bmp"}
                         << "(Seq0005.bmp)" << QStringList{"Seq0001.png"};
    // Seq.MP4 differs only in case and is kept, as is Sequence_final.mp4, whose prefix merely
    // starts with Seq, and the files of other extensions.
    QTest::newRow("mp4") << Output::Kind::Mp4
                         << QStringList{"Seq.mp4", "Sequence_final.mp4", "Seq.MP4", "Seq.mov", "Seq0001.bmp"}
                         << "La vidéo Seq.mp4 existe déjà.\n\nVoulez-vous la remplacer ?"
                         << QStringList{"Seq.MP4", "Seq.mov", "Seq0001.bmp", "Sequence_final.mp4"};
    // A partial of the same extension is asked about together with the video; the other
    // extension's partial and a numbered name are not.
    QTest::newRow("mp4 and its partial") << Output::Kind::Mp4
                         << QStringList{"Seq.mp4", "Seq-partiel.mp4", "Seq-partiel.mov", "Seq-partiel0001.mp4"}
                         << "Les vidéos Seq-partiel.mp4 et Seq.mp4 existent déjà.\n\nVoulez-vous les remplacer ?"
                         << QStringList{"Seq-partiel.mov", "Seq-partiel0001.mp4"};
    QTest::newRow("mov partial alone") << Output::Kind::Mov << QStringList{"Seq-partiel.mov"}
                         << "La vidéo Seq-partiel.mov existe déjà." << QStringList{};
    QTest::newRow("mov") << Output::Kind::Mov << QStringList{"Seq.mov", "Seq.mp4", "Seq1.mov"}
                         << "La vidéo Seq.mov existe déjà." << QStringList{"Seq.mp4", "Seq1.mov"};
}

void TestOutputs::overwriteQuestionFollowsOutput()
{
    QFETCH(Output::Kind, kind);
    QFETCH(QStringList, before);
    QFETCH(QString, question);
    QFETCH(QStringList, kept);
    WindowDriver driver;
    // Each placeholder holds the three bytes read back elsewhere as "old", so any larger file
    // afterwards was written by the run.
    for (const QString &name : before)
        WindowDriver::writeFile(driver.frame(name));
    driver.goWith(route, withOutput(kind));

    QCOMPARE(driver.services.messages.size(), 1);
    QVERIFY2(driver.services.messages.first().text.contains(question),
             qPrintable(driver.services.messages.first().text));
    // Kept files still hold their three bytes, so the run neither replaced nor rewrote them.
    for (const QString &name : kept)
        QCOMPARE(QFileInfo(driver.frame(name)).size(), 3);
    // The files left after removing the kept names must be new output of this prefix and output
    // kind, each grown beyond the three placeholder bytes.
    QStringList written = driver.sequenceFiles();
    for (const QString &name : kept)
        written.removeOne(name);
    QVERIFY(!written.isEmpty());
    for (const QString &name : written) {
        QVERIFY2(PrefixFiles::isListedForGo(name, "Seq", Output::extension(kind)), qPrintable(name));
        QVERIFY2(QFileInfo(driver.frame(name)).size() > 3, qPrintable(name));
    }
}

void TestOutputs::replacedVideoStaysUntilTheNewOneIsWhole_data()
{
    QTest::addColumn<Output::Kind>("kind");
    // The pump at which "Arrêter" is clicked; 0: never.
    QTest::addColumn<int>("stopAt");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("mp4 whole") << Output::Kind::Mp4 << 0 << QStringList{"Seq.mp4"};
    QTest::newRow("mp4 stopped") << Output::Kind::Mp4 << 20 << QStringList{"Seq-partiel.mp4", "Seq.mp4"};
    // A stop before any frame leaves no partial: the old partial is removed at once, and the old
    // video stays.
    QTest::newRow("mov stopped before a frame") << Output::Kind::Mov << 1 << QStringList{"Seq.mov"};
}

void TestOutputs::replacedVideoStaysUntilTheNewOneIsWhole()
{
    QFETCH(Output::Kind, kind);
    QFETCH(int, stopAt);
    QFETCH(QStringList, after);
    const QString video = "Seq" + Output::extension(kind);
    const QString partial = PrefixFiles::partialName("Seq", Output::extension(kind));
    AnimationOptions options = withOutput(kind);
    options.holdEnd = 50;
    WindowDriver driver;
    // An old video and an old partial both exist before GO, so the single question covers both.
    WindowDriver::writeFile(driver.frame(video));
    WindowDriver::writeFile(driver.frame(partial));
    driver.open();
    driver.window().setAnimationOptions(options);
    driver.draw(route);
    // Zeroed after drawing so that stopAt counts only the pumps of the GO run.
    driver.services.pumps = 0;
    driver.services.onPump = [&driver, stopAt] {
        if (driver.services.pumps == stopAt)
            driver.click(Control::StopButton);
    };
    driver.go();

    // Only the question whether they may be replaced; the old partial goes at once, the
    // old video only for a whole new one. No temporary file is left.
    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.sequenceFiles(), after);
    const int frames = WindowDriver::probe(driver.frame(video)).value("nb_read_frames").toString().toInt();
    // A whole run replaces the old video with one of all 53 frames.
    if (stopAt == 0) {
        QCOMPARE(frames, 53);
        return;
    }
    // After a stop, the old video still holds its placeholder bytes untouched.
    QCOMPARE(WindowDriver::contents(driver.frame(video)), QByteArray("old"));
    if (after.contains(partial))
        QVERIFY(WindowDriver::probe(driver.frame(partial)).value("nb_read_frames").toString().toInt() > 0);
    const QString line = driver.window().resultLine().text();
    QVERIFY2(line.endsWith(QStringLiteral(" ; « %1 » d'avant reste entière").arg(video)), qPrintable(line));
}

void TestOutputs::stopDropsFramesInFlight()
{
    // More frames than can be in flight, some repeating the one before.
    QTemporaryDir folder;
    // Names are zero-padded to three digits from index 0, e.g. F000.png and F023.png.
    const auto name = [](qint64 index) { return QStringLiteral("F%1.png").arg(index, 3, 10, QLatin1Char('0')); };
    const auto colorOf = [](int index) { return QColor(index * 10 % 256, 80, 255 - index * 10 % 256); };
    constexpr int frames = 24;
    for (const FrameWriter::End end : {FrameWriter::End::Complete, FrameWriter::End::Stopped}) {
        // The folder is emptied before each ending, so the second pass counts only its own files.
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        PngSequenceWriter writer(folder.path(), name, 2);
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int i = 0; i < frames; ++i) {
            // Every third frame (indices 2, 5, 8 and so on) is a repeat. The picture is not
            // refilled for it, and the empty rectangle tells the writer nothing changed.
            const bool repeat = i % 3 == 2;
            if (!repeat)
                picture.fill(colorOf(i));
            QVERIFY(writer.write(picture, repeat ? QRect() : picture.rect()));
        }
        QVERIFY(writer.finish(end));

        const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (end == FrameWriter::End::Complete)
            QCOMPARE(files.size(), frames);
        // What is on disk, hidden files included, must match the writer's own count exactly. A
        // stop may drop at most four frames in flight.
        QCOMPARE(writer.framesWritten(), files.size());
        QVERIFY(files.size() >= frames - 4);
        for (int i = 0; i < files.size(); ++i) {
            // Files run without gaps from F000, so a stop only cuts frames off the end.
            QCOMPARE(files[i], name(i));
            const QImage read(folder.filePath(files[i]));
            QCOMPARE(read.size(), QSize(64, 48));
            // A repeat shows the colour of the frame before it: F005 must have colorOf(4) = (40,
            // 80, 215).
            QCOMPARE(read.pixelColor(5, 5), colorOf(i % 3 == 2 ? i - 1 : i));
        }
    }
}

void TestOutputs::videoHasEveryFrameTaken_data()
{
    QTest::addColumn<VideoWriter::Codec>("codec");
    QTest::addColumn<FrameWriter::End>("end");
    QTest::newRow("mp4, complete") << VideoWriter::Codec::H264 << FrameWriter::End::Complete;
    QTest::newRow("mp4, stopped") << VideoWriter::Codec::H264 << FrameWriter::End::Stopped;
    QTest::newRow("mov, complete") << VideoWriter::Codec::ProRes4444 << FrameWriter::End::Complete;
    QTest::newRow("mov, stopped") << VideoWriter::Codec::ProRes4444 << FrameWriter::End::Stopped;
}

void TestOutputs::videoHasEveryFrameTaken()
{
    // Frames handed over as fast as the writer takes them, some repeating the one before,
    // small changes and whole ones: the video holds exactly the frames the writer counts,
    // all of them unless stopped, and a stop drops at most the frame waiting.
    QFETCH(VideoWriter::Codec, codec);
    QFETCH(FrameWriter::End, end);
    if (program("ffprobe").isEmpty())
        QFAIL("ffprobe is missing: install Debian's ffmpeg package");
    QTemporaryDir folder;
    const QString path = folder.filePath(codec == VideoWriter::Codec::H264 ? "v.mp4" : "v.mov");
    const QString partial = folder.filePath(codec == VideoWriter::Codec::H264 ? "v-partiel.mp4" : "v-partiel.mov");
    QString reason;
    // On failure no writer is returned, and reason holds the explanation shown by the check below.
    const std::unique_ptr<FrameWriter> writer =
            VideoModule::makeWriter(path, partial, codec, QSize(322, 242), 25, reason);
    QVERIFY2(writer, qPrintable(reason));
    constexpr int frames = 40;
    QImage picture(322, 242, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (int i = 0; i < frames; ++i) {
        QRect changed;
        // Frames 5, 15, 25 and 35 repaint the whole picture. The other frames with i % 3 == 2 are
        // repeats with an empty rectangle, and the rest paint a half-transparent 9 x 7 patch, e.g.
        // at (28, 20) for i = 4.
        if (i % 10 == 5) {
            picture.fill(QColor(i * 6, 100, 200, 255));
            changed = picture.rect();
        } else if (i % 3 != 2) {
            changed = QRect(i * 7, i * 5, 9, 7);
            QPainter(&picture).fillRect(changed, QColor(255, i * 6, 0, 128));
        }
        // Spins until the writer reports room, so frames arrive as fast as it takes them.
        while (!writer->hasRoom(20)) {
        }
        QVERIFY2(writer->write(picture, changed), qPrintable(writer->reason()));
    }
    QVERIFY2(writer->finish(end), qPrintable(writer->reason()));
    if (end == FrameWriter::End::Complete)
        QCOMPARE(writer->framesWritten(), qint64(frames));
    QVERIFY2(writer->framesWritten() >= frames - 1, qPrintable(QString::number(writer->framesWritten())));
    const QString kept = end == FrameWriter::End::Complete ? path : partial;
    // Only the kept file remains, hidden files included: nothing temporary and not the other name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(kept).fileName()});
    // The frame count ffprobe reads and the file's size must equal the writer's own counters.
    QCOMPARE(WindowDriver::probe(kept).value("nb_read_frames").toString().toLongLong(), writer->framesWritten());
    QCOMPARE(writer->bytesWritten(), QFileInfo(kept).size());
}

void TestOutputs::missingVideoModuleFailsCleanly_data()
{
    QTest::addColumn<Output::Kind>("kind");
    QTest::newRow("mp4") << Output::Kind::Mp4;
    QTest::newRow("mov") << Output::Kind::Mov;
}

void TestOutputs::missingVideoModuleFailsCleanly()
{
    QFETCH(Output::Kind, kind);
    QTemporaryDir empty;
    // An empty folder as the only search place makes the module unfindable. The path is reset
    // right after the run, which the second GO below relies on.
    VideoModule::setSearchPath({empty.path()});
    WindowDriver driver;
    driver.goWith(route, withOutput(kind));
    VideoModule::setSearchPath({});

    const QString reason = QStringLiteral("la prise en charge des vidéos est introuvable");
    QCOMPARE(driver.services.messages.size(), 1);
    const ScriptedServices::Message message = driver.services.messages.takeFirst();
    QVERIFY2(message.text.contains(reason), qPrintable(message.text));
    // The message names the folder that was searched, and it is shown as critical.
    QVERIFY(message.text.contains(empty.path()));
    QCOMPARE(message.code, Services::MessageCode::Critical);
    QVERIFY2(driver.window().resultLine().text().contains(reason),
             qPrintable(driver.window().resultLine().text()));
    // The failed run leaves no file at all in the folder.
    QCOMPARE(driver.allFiles(), QStringList());

    // The failure is not remembered: with the module found again, the video is written.
    driver.go();
    QCOMPARE(driver.services.messages.size(), 0);
    QCOMPARE(driver.sequenceFiles(), QStringList{QStringLiteral("Seq") + Output::extension(kind)});
}

QTEST_MAIN(TestOutputs)
#include "tst_outputs.moc"
