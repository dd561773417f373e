/*
 * Drives the main window through WindowDriver to check what the result line says before, during
 * and after a run of GO, a stopped run, a smooth test pass, a failed write and an undo, and how a
 * lone ResultLine lays out a long note. Each window test opens its own driver, draws the
 * three-point route, then sets driver.services.onPump, which the tests use to read the line or
 * press Stop while go() or the test button is still running. Expected texts are the French strings
 * the line shows, with a comma as decimal mark and a narrow no-break space between thousands.
 */
#include "WindowDriver.h"
#include "app/ResultLine.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "widgets/Services.h"
#include "sequence/AnimationOptions.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Three points on one horizontal line at y 150, making two segments from x 20 to x 380 inside the
// 400 by 300 canvas the frames are checked against.
const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(380, 150)};
// Lies on the second segment, from x 200 to 380, so its colour tells whether the route is drawn
// whole on the canvas again.
const QPoint onLastSegment(300, 150);

// Names of the .bmp files in the sequences folder, sorted by name, so lists compare in frame order
// and can be set against WindowDriver::frameNames.
QStringList frames(const WindowDriver &driver)
{
    return QDir(driver.sequences()).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

QString lineText(const WindowDriver &driver)
{
    return driver.window().resultLine().text();
}

}

class TestResultLine : public QObject
{
    Q_OBJECT

private slots:
    void finishedRunSaysWhereAndHowMuch();
    void stopAfterSomeFrames_data();
    void stopAfterSomeFrames();
    void removedFolderComesBack();
    void failureStaysOnTheLine();
    void smoothTestCountsAndStops();
    void longNoteIsCutNeverCovered();
    void undoClearsTheNote_data();
    void undoClearsTheNote();
};

void TestResultLine::finishedRunSaysWhereAndHowMuch()
{
    WindowDriver driver;
    driver.open();
    // Before any run the line only names the short form of the output folder.
    const QString where = RunProgress::shortFolder(driver.sequences());
    QCOMPARE(lineText(driver), QStringLiteral("Les images iront dans ") + where);
    driver.setText(Control::FramesField, QStringLiteral("2"));
    driver.draw(threePoints);
    // Before GO, how long the frames last at the rate; told anew at each change.
    const ResultLine &line = driver.window().resultLine();
    // The expected counts are three times the frames field for these three points: 2 gives 6
    // images, and 6 / 25 = 0.24 s, shown rounded to one decimal as 0,2 s.
    QCOMPARE(line.lengthText(), QStringLiteral("0,2 s (6 images à 25 images/s)"));
    driver.setText(Control::FramesField, QStringLiteral("40"));
    // 40 in the field gives 120 images, and 120 / 25 = 4.8 s.
    QCOMPARE(line.lengthText(), QStringLiteral("4,8 s (120 images à 25 images/s)"));
    // A length in seconds needs no "Frames".
    AnimationOptions seconds;
    // A 100 s duration plus a 2 s hold at the end makes 102 s, shown as 1 min 42 s, and 102 × 25 =
    // 2 550 images; the field is emptied next so the length can only come from these options.
    seconds.duration = 100;
    seconds.holdEndSeconds = 2;
    driver.window().setAnimationOptions(seconds);
    driver.setText(Control::FramesField, QString());
    QCOMPARE(line.lengthText(), QStringLiteral("1 min 42 s (2\u202f550 images à 25 images/s)"));
    // Default options with the field still empty leave nothing to measure, so the length text is
    // empty.
    driver.window().setAnimationOptions(AnimationOptions());
    QVERIFY(line.lengthText().isEmpty());
    driver.setText(Control::FramesField, QStringLiteral("2"));
    QStringList during;
    bool busy = true;
    // Collects every text the line shows during the run, and keeps busy true only if every look
    // finds the wait cursor on the window but a plain arrow over the result line.
    driver.services.onPump = [&] {
        during << lineText(driver);
        busy = busy && driver.window().cursor().shape() == Qt::WaitCursor
                && driver.window().resultLine().cursor().shape() == Qt::ArrowCursor;
    };

    driver.go();

    QVERIFY(busy);
    // Early in the run the line shows zero of the six images and zero megabytes written; the
    // joined texts are printed if it never does.
    QVERIFY2(during.contains(QStringLiteral("0 sur 6 images · 0 Mo")), qPrintable(during.join('|')));
    // Six frames on disk, the count announced before the run.
    QCOMPARE(frames(driver).size(), 6);
    // Six frames of 360,054 bytes, which last 0.24 s.
    QVERIFY2(lineText(driver).startsWith(QStringLiteral("6 images (0,2 s à 25 images/s) écrites dans ") + where
                                         + QStringLiteral(" (2 Mo, ")),
             qPrintable(lineText(driver)));
    // A finished run shows no message, gives back the normal cursor and no longer offers Stop.
    QVERIFY(driver.services.messages.isEmpty());
    QVERIFY(driver.window().cursor().shape() != Qt::WaitCursor);
    QVERIFY(!driver.window().resultLine().stopOffered());
}

void TestResultLine::stopAfterSomeFrames_data()
{
    // Each row stops the run one way, the Arrêter button or the Escape key, as soon as at least
    // `after` frames are on disk.
    QTest::addColumn<bool>("escape");
    QTest::addColumn<int>("after");
    QTest::newRow("Arrêter, after 7") << false << 7;
    QTest::newRow("Escape, after 1") << true << 1;
}

void TestResultLine::stopAfterSomeFrames()
{
    QFETCH(bool, escape);
    QFETCH(int, after);
    WindowDriver driver;
    driver.open();
    // The window is made active and waited for so the Escape key click reaches it.
    QApplication::setActiveWindow(&driver.window());
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    // 5 in the field with three points makes the 15 images the final text counts against.
    driver.setText(Control::FramesField, QStringLiteral("5"));
    driver.draw(threePoints);
    // stopped makes the hook act only once; atClick keeps how many frames were on disk when Stop
    // was asked for.
    bool stopped = false;
    qsizetype atClick = 0;
    driver.services.onPump = [&] {
        // Frames are written while the next is drawn: the count may pass `after` between
        // two looks.
        if (stopped || frames(driver).size() < after)
            return;
        stopped = true;
        atClick = frames(driver).size();
        if (escape)
            QTest::keyClick(&driver.window(), Qt::Key_Escape);
        else
            driver.click(Control::StopButton);
    };

    driver.go();

    QVERIFY(stopped);
    QVERIFY(driver.window().isVisible());
    // The frame in hand is finished, no other; every frame on disk is whole and the line
    // counts them all.
    const QStringList written = frames(driver);
    // One frame more than at the click is allowed: the one being written at that moment.
    QVERIFY2(written.size() == atClick || written.size() == atClick + 1, qPrintable(written.join(' ')));
    // The names run from the first frame without a gap.
    QCOMPARE(written, WindowDriver::frameNames(1, int(written.size())));
    for (const QString &name : written)
        QCOMPARE(QImage(driver.frame(name)).size(), QSize(400, 300));
    // Nothing but the finished frames is left in the folder.
    QCOMPARE(driver.sequenceFiles(), written);
    // One frame takes the singular "1 image", more take "%1 images".
    QCOMPARE(lineText(driver), QStringLiteral("Arrêté après %1 sur 15").arg(
                                       written.size() == 1 ? QStringLiteral("1 image")
                                                           : QStringLiteral("%1 images").arg(written.size())));
    // The route is whole again on the canvas, and the next GO runs.
    QCOMPARE(driver.window().canvas().image().pixelColor(onLastSegment), QColor(Qt::blue));
    // GO is enabled again once the run has stopped.
    QVERIFY(driver.control(Control::GoButton)->isEnabled());
}

void TestResultLine::removedFolderComesBack()
{
    WindowDriver driver;
    driver.open();
    driver.draw(threePoints);
    // The output folder is deleted after opening, so the run itself has to create it again,
    // without a message.
    QVERIFY(QDir(driver.sequences()).removeRecursively());

    driver.go();

    QVERIFY(driver.services.messages.isEmpty());
    // Three frames with the frames field as opened; 3 / 25 = 0.12 s, shown as 0,1 s.
    QCOMPARE(frames(driver), WindowDriver::frameNames(1, 3));
    QVERIFY2(lineText(driver).startsWith(QStringLiteral("3 images (0,1 s à 25 images/s) écrites")),
             qPrintable(lineText(driver)));
}

void TestResultLine::failureStaysOnTheLine()
{
    WindowDriver driver;
    driver.open();
    driver.draw(threePoints);
    QVERIFY(QDir(driver.sequences()).removeRecursively());
    // A plain file put where the folder was makes the first frame impossible to write.
    WindowDriver::writeFile(driver.sequences());

    driver.go();

    // The failure gives exactly one message, and afterwards the line still starts with the error
    // naming the first frame's full path.
    QCOMPARE(driver.services.messages.size(), 1);
    QVERIFY2(lineText(driver).startsWith(QStringLiteral("Impossible d'écrire l'image « %1 ».")
                                                 .arg(driver.frame(QStringLiteral("Seq0001.bmp")))),
             qPrintable(lineText(driver)));
}

void TestResultLine::smoothTestCountsAndStops()
{
    WindowDriver driver;
    driver.open();
    AnimationOptions options;
    // Smooth growth with 10 in the frames field; the test pass counts 20 images here, twice the
    // field for these three points.
    options.growth = AnimationOptions::Growth::Smooth;
    driver.window().setAnimationOptions(options);
    driver.setText(Control::FramesField, QStringLiteral("10"));
    driver.draw(threePoints);
    // The line as it was before the test pass, which has to come back once the pass ends.
    const QString before = lineText(driver);
    QStringList seen;
    // Records a text only when it differs from the last one kept, so repeated looks at the same
    // count add nothing, and presses Stop once image 4 is shown.
    driver.services.onPump = [&] {
        const QString text = lineText(driver);
        if (seen.isEmpty() || seen.constLast() != text)
            seen << text;
        if (text == QStringLiteral("image 4 / 20"))
            driver.click(Control::StopButton);
    };

    driver.click(Control::TestButton);

    // The count rises one by one from 0, stops at 4, then the earlier text returns.
    QCOMPARE(seen, (QStringList{QStringLiteral("image 0 / 20"), QStringLiteral("image 1 / 20"),
                                QStringLiteral("image 2 / 20"), QStringLiteral("image 3 / 20"),
                                QStringLiteral("image 4 / 20"), before}));
    QCOMPARE(lineText(driver), before);
    QVERIFY(driver.window().isVisible());
    // Stopping the test pass draws the route whole again and writes no frame.
    QCOMPARE(driver.window().canvas().image().pixelColor(onLastSegment), QColor(Qt::blue));
    QVERIFY(frames(driver).isEmpty());
}

void TestResultLine::longNoteIsCutNeverCovered()
{
    // After a run that wrote files, so that "Ouvrir le dossier" is offered beside it.
    QTemporaryDir folder;
    // A ResultLine on its own, 500 pixels wide, taken through a run of two frames so its
    // open-folder button shows beside the note.
    ResultLine line;
    line.resize(500, 30);
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));
    line.showDestination(folder.path());
    // Called in the order start, progress, finish, with 2 frames and 1000 bytes written.
    line.startWriting(folder.path(), 2);
    line.written(2, 1000);
    line.finishWriting();
    // The 40 'c's make the note far too long for 500 pixels.
    const QString note = QStringLiteral("L'image « %1.bmp » n'est pas chargée : elle mesure 20000 × 10 pixels ; "
                                        "la carte d'avant reste.")
                                 .arg(QString(40, QLatin1Char('c')));
    line.showNote(note);

    auto *shown = line.findChild<QLabel *>(QStringLiteral("ResultText"));
    auto *open = line.findChild<QPushButton *>(QStringLiteral("ResultOpen"));
    QVERIFY(open->isVisible());
    // The full text is the note, a space and more; the tooltip repeats it because the label cannot
    // show it all.
    QVERIFY2(line.text().startsWith(note + QLatin1Char(' ')), qPrintable(line.text()));
    QCOMPARE(line.toolTipText(), line.text());
    // The label shows a start of the full text ending in an ellipsis, fits its own contents width
    // and stays clear of the button.
    QVERIFY2(shown->text().endsWith(QChar(0x2026)) && line.text().startsWith(shown->text().chopped(1)),
             qPrintable(shown->text()));
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->contentsRect().width());
    QVERIFY(!shown->geometry().intersects(open->geometry()));

    // With room for all of it: the whole text, and no tooltip to repeat it.
    line.resize(3000, 30);
    // QTRY_COMPARE waits, since the label is laid out again only once the resize has been handled.
    QTRY_COMPARE(shown->text(), line.text());
    QCOMPARE(line.toolTipText(), QString());
}

void TestResultLine::undoClearsTheNote_data()
{
    // Where Ctrl+Z is pressed: the main window, or "Étapes".
    QTest::addColumn<bool>("inLegs");
    QTest::newRow("main window") << false;
    QTest::newRow("Étapes") << true;
}

void TestResultLine::undoClearsTheNote()
{
    QFETCH(bool, inLegs);
    WindowDriver driver;
    driver.open();
    driver.draw(threePoints);
    // A map smaller than the route: the note counts the points it leaves out.
    QImage small(100, 200, QImage::Format_RGB32);
    small.fill(Qt::white);
    const QString path = driver.root() + QStringLiteral("/petite.png");
    QVERIFY(small.save(path));
    // The path is queued as the answer the image button's file choice receives.
    driver.services.openAnswers << path;
    driver.click(Control::ImageButton);
    const QString note = QStringLiteral("2 points du trajet tombent hors de l'image (Ctrl+Z revient en arrière).");
    QVERIFY2(lineText(driver).startsWith(note), qPrintable(lineText(driver)));
    QWidget *keys = &driver.window();
    if (inLegs) {
        driver.click(Control::LegsButton);
        // For the Étapes row the keys go to the window holding the legs table, made active first
        // so Ctrl+Z reaches it.
        keys = driver.window().findChild<QTableWidget *>()->window();
        keys->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(keys));
    }

    // Undone, the note no longer holds and goes; redone, it holds again and says so.
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
    // Undo brings back the 400 by 300 canvas, and the line is back to naming where the images go.
    QCOMPARE(driver.window().canvas().size(), QSize(400, 300));
    QVERIFY2(lineText(driver).startsWith(QStringLiteral("Les images iront dans ")), qPrintable(lineText(driver)));
    // Ctrl+Shift+Z redoes the map change, and the note returns with it.
    QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(driver.window().canvas().size(), QSize(100, 200));
    QVERIFY2(lineText(driver).startsWith(note), qPrintable(lineText(driver)));
}

QTEST_MAIN(TestResultLine)
#include "tst_resultline.moc"
