/*
 * Tests how the run of writing frames is reported and where the frames go. RunProgress turns a
 * total, a done count, bytes and elapsed milliseconds into a fraction and French status texts.
 * SequenceFolder::choose picks the output folder, and ResultLine shows these texts with stop and
 * open-folder buttons. initTestCase must run first: it points the desktop's pictures folder into a
 * temporary folder, and folder() expects that path whenever the program folder cannot be used.
 * resultLine() catches file URLs in its own slot and records them in m_opened.
 */
#include "app/ResultLine.h"
#include "app/RunProgress.h"
#include "app/SequenceFolder.h"
#include "WindowDriver.h"

#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestRunProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void progress_data();
    void progress();
    void paceOfTheLastSeconds();
    void endings();
    void folder_data();
    void folder();
    void resultLine();
    // QDesktopServices calls this slot by its name "openFolder", given as a string at
    // setUrlHandler, so it must keep that name and a single QUrl argument.
    void openFolder(const QUrl &url) { m_opened << url; }

private:
    // Holds both XDG_CONFIG_HOME and the pictures folder for the whole run.
    QTemporaryDir m_config;
    QString m_pictures;
    QList<QUrl> m_opened;
};

void TestRunProgress::initTestCase()
{
    // The user's pictures folder, as the desktop names it, inside the test's own folder.
    m_pictures = m_config.filePath(QStringLiteral("Images"));
    // Under XDG_CONFIG_HOME, user-dirs.dirs is where the XDG user-dirs convention, which
    // QStandardPaths follows, looks up XDG_PICTURES_DIR.
    QFile dirs(m_config.filePath(QStringLiteral("user-dirs.dirs")));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(m_pictures) + "\"\n");
    dirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    // Checks that the redirection took effect; otherwise the fallback folder that folder() expects
    // would be wrong.
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), m_pictures);
}

void TestRunProgress::progress_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("text");

    // The pace is told after a second or five frames, not before.
    QTest::newRow("nothing yet") << 120LL << 0LL << 0LL << 0LL << 0.0 << QStringLiteral("0 sur 120 images · 0 Mo");
    // 4 frames in 400 ms reaches neither threshold, so no time left is shown. 24.9 million bytes
    // round to 25 Mo, so megabytes here are millions of bytes.
    QTest::newRow("too early") << 120LL << 4LL << 24'900'000LL << 400LL << 4 / 120.0
                               << QStringLiteral("4 sur 120 images · 25 Mo");
    QTest::newRow("five frames") << 120LL << 5LL << 31'000'000LL << 500LL << 5 / 120.0
                                 << QStringLiteral("5 sur 120 images · 31 Mo · encore 12 s");
    // 1 frame in 1.5 s leaves 99 frames at 1.5 s each, 148.5 s, shown rounded as 2 min 29 s.
    QTest::newRow("a second, slow") << 100LL << 1LL << 133'000'000LL << 1500LL << 0.01
                                    << QStringLiteral("1 sur 100 images · 133 Mo · encore 2 min 29 s");
    // 10 frames in 2 s is 0.2 s a frame, and 19 990 are left: 3998 s, shown as 1 h 06 min with the
    // seconds dropped. Thousands are grouped with a narrow no-break space.
    QTest::newRow("hours") << 20000LL << 10LL << 1'327'000'000LL << 2000LL << 0.0005
                           << QStringLiteral("10 sur 20\u202f000 images · 1\u202f327 Mo · encore 1 h 06 min");
    QTest::newRow("last frame") << 120LL << 120LL << 746'000'000LL << 3200LL << 1.0
                                << QStringLiteral("120 sur 120 images · 746 Mo · encore 0 s");
    // A total of zero counts as complete (fraction 1.0), and "image" stays singular for zero.
    QTest::newRow("no frame at all") << 0LL << 0LL << 0LL << 10LL << 1.0
                                     << QStringLiteral("0 sur 0 image · 0 Mo");
}

void TestRunProgress::progress()
{
    QFETCH(qint64, total);
    QFETCH(qint64, done);
    QFETCH(qint64, bytes);
    QFETCH(qint64, elapsedMs);
    RunProgress progress(total);
    progress.update(done, bytes, elapsedMs);
    QFETCH(double, fraction);
    QFETCH(QString, text);
    // QCOMPARE on doubles is fuzzy, so 4 / 120.0 matches a fraction computed another way.
    QCOMPARE(progress.fraction(), fraction);
    QCOMPARE(progress.runningText(), text);
}

void TestRunProgress::paceOfTheLastSeconds()
{
    // Ten quick frames fill the writer's queue, then each takes a second: 23 frames of
    // 40 are left at 17 s, and the time left is the recent pace's, not the average's.
    RunProgress progress(40);
    // At done 17, ms is 10 × 100 + 7 × 1000 = 8000. The average, 8000 / 17 ≈ 470 ms a frame, would
    // give about 11 s for the 23 frames left; the expected 23 s is the last seconds' pace.
    qint64 ms = 0;
    for (qint64 done = 1; done <= 17; ++done) {
        ms += done <= 10 ? 100 : 1000;
        progress.update(done, 0, ms);
    }
    QCOMPARE(progress.secondsLeft(), std::optional<qint64>(23));
    // And it follows a run that speeds up again.
    for (qint64 done = 18; done <= 35; ++done) {
        ms += 200;
        progress.update(done, 0, ms);
    }
    // ms reaches 8000 + 18 × 200 = 11 600 at done 35. The 5 frames left take 1 s at 0.2 s each,
    // not the 2 s the overall average of about 331 ms would give.
    QCOMPARE(progress.secondsLeft(), std::optional<qint64>(1));
}

void TestRunProgress::endings()
{
    RunProgress progress(120);
    progress.update(120, 746'000'000, 3240);
    // A folder under the home folder is shown from "~", and 3240 ms reads "3,2 s", with a decimal
    // comma and one decimal.
    QCOMPARE(progress.finishedText(QDir::homePath() + QStringLiteral("/montage/sequences")),
             QStringLiteral("120 images écrites dans ~/montage/sequences (746 Mo, 3,2 s)"));
    // A trailing slash is dropped.
    QCOMPARE(progress.finishedText(QStringLiteral("/srv/films/")),
             QStringLiteral("120 images écrites dans /srv/films (746 Mo, 3,2 s)"));
    progress.update(40, 248'000'000, 1000);
    QCOMPARE(progress.stoppedText(), QStringLiteral("Arrêté après 40 images sur 120"));
    // The counts go back down: each update replaces the previous values. 6 220 854 bytes show as 6
    // Mo and 40 ms as "0,0 s".
    progress.update(1, 6'220'854, 40);
    QCOMPARE(progress.stoppedText(), QStringLiteral("Arrêté après 1 image sur 120"));
    QCOMPARE(progress.finishedText(QStringLiteral("/srv")),
             QStringLiteral("1 image écrite dans /srv (6 Mo, 0,0 s)"));
    progress.update(0, 0, 40);
    QCOMPARE(progress.finishedText(QStringLiteral("/srv")), QStringLiteral("0 image écrite dans /srv (0 Mo, 0,0 s)"));
    // A video names itself and its length.
    RunProgress video(120);
    // At 25 frames a second, 120 frames last 4.8 s, and 9000 frames last 360 s, shown as "6 min 00
    // s".
    video.setVideo(QStringLiteral("Seq.mp4"), 25);
    video.update(120, 5'200'000, 3240);
    QCOMPARE(video.finishedText(QStringLiteral("/srv/films")),
             QStringLiteral("Vidéo Seq.mp4 de 4,8 s (120 images) écrite dans /srv/films (5 Mo, 3,2 s)"));
    video.update(120 * 75, 52'000'000, 32'400);
    QVERIFY2(video.finishedText(QStringLiteral("/srv/films")).startsWith(QStringLiteral("Vidéo Seq.mp4 de 6 min 00 s (9\u202f000 images)")),
             qPrintable(video.finishedText(QStringLiteral("/srv/films"))));
    // A folder beside the home folder is not in it.
    QCOMPARE(RunProgress::shortFolder(QDir::homePath() + QStringLiteral("2/x")),
             QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("2/x")));
}

void TestRunProgress::folder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("beside");

    // Only a program folder that is writable, with no installed marker beside it and no file named
    // "sequences" in it, keeps the frames beside the program.
    QTest::newRow("build folder") << QString() << true;
    QTest::newRow("installed") << QStringLiteral("installed") << false;
    QTest::newRow("read-only program folder") << QStringLiteral("read-only") << false;
    QTest::newRow("sequences is a file") << QStringLiteral("file") << false;
}

void TestRunProgress::folder()
{
    QFETCH(QString, setup);
    QTemporaryDir prefix;
    const QString bin = prefix.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    bool immutable = false;
    if (setup == QStringLiteral("installed")) {
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("share/corvelin"))));
        QFile marker(prefix.filePath(QStringLiteral("share/corvelin/installed")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
    } else if (setup == QStringLiteral("file")) {
        QFile plain(bin + QStringLiteral("/sequences"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    } else if (setup == QStringLiteral("read-only")) {
        QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
        // Rights do not stop root: an immutable folder does.
        if (QFileInfo(bin).isWritable()) {
            immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), bin}) == 0;
            if (!immutable)
                QSKIP("cannot make a folder read-only for this user here");
        }
    }

    const QString chosen = SequenceFolder::choose(bin);
    // Rights are restored before any check, because a failing QCOMPARE returns at once and would
    // leave a folder that QTemporaryDir cannot remove.
    if (immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), bin});
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QFETCH(bool, beside);
    const QString expected = beside ? bin + QStringLiteral("/sequences")
                                                  : m_pictures + QStringLiteral("/Corvelin/sequences");
    QCOMPARE(chosen, expected);
    // Choosing creates nothing: a command line that fails leaves no folder behind.
    QVERIFY(!QFileInfo::exists(chosen));
}

void TestRunProgress::resultLine()
{
    // Every file URL opened through QDesktopServices now reaches openFolder instead of the
    // desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFolder");
    const QString folder = QDir::homePath() + QStringLiteral("/montage/sequences");
    ResultLine line;
    line.showDestination(folder);
    QCOMPARE(line.text(), QStringLiteral("Les images iront dans ~/montage/sequences"));
    QVERIFY(!line.stopOffered());
    auto *open = WindowDriver::control<QPushButton>(line, Control::OpenFolderButton);
    // Nothing written yet, nothing to show: a preview writes nothing either.
    QVERIFY(open->isHidden());
    line.showNote(QStringLiteral("Trace « sortie.gpx » : 3 points."));
    QCOMPARE(line.text(), QStringLiteral("Trace « sortie.gpx » : 3 points. Les images iront dans ~/montage/sequences"));
    line.startPlaying(2);
    line.finishPlaying();
    QVERIFY(open->isHidden());
    line.showNote(QString());
    QCOMPARE(line.text(), QStringLiteral("Les images iront dans ~/montage/sequences"));

    line.startWriting(folder, 3);
    QVERIFY(line.stopOffered());
    QCOMPARE(line.text(), QStringLiteral("0 sur 3 images · 0 Mo"));
    QSignalSpy stop(&line, &ResultLine::stopRequested);
    // The click only emits stopRequested. The line keeps taking written counts until finishWriting
    // or stopWriting.
    WindowDriver::control<QPushButton>(line, Control::StopButton)->click();
    QCOMPARE(stop.size(), 1);
    // The last frame always shows, however soon it comes.
    line.written(1, 2'000'000);
    line.written(3, 6'000'000);
    QCOMPARE(line.text(), QStringLiteral("3 sur 3 images · 6 Mo"));
    line.finishWriting();
    QVERIFY(!line.stopOffered());
    // Only the start is compared, because the elapsed time at the end of the text varies from run
    // to run.
    QVERIFY(line.text().startsWith(QStringLiteral("3 images écrites dans ~/montage/sequences (6 Mo, ")));

    line.startPlaying(50);
    line.playing(7);
    QCOMPARE(line.text(), QStringLiteral("image 7 / 50"));
    line.finishPlaying();
    // Playback replaces the text only for as long as it lasts; afterwards the finished text comes
    // back.
    QVERIFY(line.text().startsWith(QStringLiteral("3 images écrites")));

    QVERIFY(!open->isHidden());
    open->click();
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(folder)});
    // With the handler removed, the next click goes to the real desktop, where the test expects no
    // folder to open.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // No file manager here: the line says so, and still where the frames are.
    open->click();
    QVERIFY2(line.text().startsWith(QStringLiteral("Aucun gestionnaire de fichiers ne montre le dossier "))
                     && line.text().contains(QStringLiteral("3 images écrites dans ~/montage/sequences")),
             qPrintable(line.text()));

    // A run that wrote nothing offers no folder.
    line.startWriting(folder, 3);
    // stopWriting is given an empty string here, and nothing has been written, so the open button
    // stays hidden.
    line.stopWriting(QString());
    QCOMPARE(line.text(), QStringLiteral("Arrêté après 0 image sur 3"));
    QVERIFY(open->isHidden());
}

QTEST_MAIN(TestRunProgress)
#include "tst_runprogress.moc"
