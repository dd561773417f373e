#include "ScriptedServices.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "app/ResultLine.h"
#include "platform/Canvas.h"
#include "route/Route.h"

#include <QDoubleSpinBox>
#include <QtTest>

namespace {

const QList<QPoint> fourPoints = {QPoint(20, 150), QPoint(200, 150), QPoint(300, 40), QPoint(380, 280)};

// What the user does, one letter a step: c a click at the next point, d "dernier",
// t "tout", u undo (Ctrl+Z), r redo (Ctrl+Shift+Z), y redo (Ctrl+Y).
void play(WindowDriver &driver, const QString &steps, int *clicks)
{
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'c':
            driver.draw({fourPoints.at((*clicks)++ % fourPoints.size())});
            break;
        case 'd':
            driver.click(Control::EraseLastButton);
            break;
        case 't':
            driver.click(Control::EraseAllButton);
            break;
        case 'u':
            QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
            break;
        case 'r':
            QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case 'y':
            QTest::keyClick(&driver.window(), Qt::Key_Y, Qt::ControlModifier);
            break;
        }
    }
}

// Changes of the history other than a click on the canvas.
enum class Change { Picture, Pause, TimesLost };

}

Q_DECLARE_METATYPE(Change)

// Every change of the route is undone and redone whole: the records of the state it
// returns to, and the canvas showing that route replayed.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void undoRedo_data();
    void undoRedo();
    void asteriskFollowsHistory();
    void savedStateAfterAnyChange_data();
    void savedStateAfterAnyChange();
    void pictureLoadIsUndone();
};

void TestUndo::undoRedo_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("steps");
    // The state the steps must return to: the points clicked, by their number.
    QTest::addColumn<QString>("same");
    QTest::newRow("a click") << "cccc" << "u" << "012";
    QTest::newRow("two clicks, then one again") << "cccc" << "uur" << "012";
    QTest::newRow("dernier") << "cccc" << "du" << "0123";
    QTest::newRow("dernier below 3 points") << "ccc" << "du" << "012";
    QTest::newRow("tout") << "cccc" << "tu" << "0123";
    QTest::newRow("tout, undone and redone") << "cccc" << "tuy" << "";
    QTest::newRow("redo past the end does nothing") << "cc" << "urr" << "01";
    QTest::newRow("a new edit ends the redos") << "ccc" << "uucr" << "03";
}

void TestUndo::undoRedo()
{
    QFETCH(QString, before);
    QFETCH(QString, steps);
    QFETCH(QString, same);
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    int clicks = 0;
    play(driver, before, &clicks);
    play(driver, steps, &clicks);

    WindowDriver reference;
    reference.create();
    for (const QChar point : same)
        reference.draw({fourPoints.at(point.digitValue())});
    QCOMPARE(driver.window().points(), reference.window().points());
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
}

void TestUndo::asteriskFollowsHistory()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    int clicks = 0;
    play(driver, QStringLiteral("ccc"), &clicks);
    driver.saveAs(driver.root() + QStringLiteral("/a.trajet"));
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("a.trajet - Corvelin"));

    play(driver, QStringLiteral("c"), &clicks);
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("a.trajet* - Corvelin"));
    // Back to the state saved: nothing unsaved, and no recovery file left to offer.
    play(driver, QStringLiteral("u"), &clicks);
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("a.trajet - Corvelin"));
    QVERIFY(QDir(driver.dataHome()).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
    play(driver, QStringLiteral("r"), &clicks);
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("a.trajet* - Corvelin"));
    play(driver, QStringLiteral("u"), &clicks);

    // A setting changed since the save stays unsaved whatever the history does.
    driver.setText(Control::FramesField, QStringLiteral("5"));
    play(driver, QStringLiteral("cu"), &clicks);
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("a.trajet* - Corvelin"));

    // Opening a file starts a new history: nothing to undo.
    driver.openRoute(driver.root() + QStringLiteral("/a.trajet"));
    play(driver, QStringLiteral("u"), &clicks);
    QCOMPARE(driver.window().points().size(), 3);
    QCOMPARE(driver.window().windowTitle(), QStringLiteral("a.trajet - Corvelin"));
}

void TestUndo::savedStateAfterAnyChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("picture") << Change::Picture;
    QTest::newRow("pause after a leg") << Change::Pause;
    // A click at the end of a route paced by its times: the pace goes with the times.
    QTest::newRow("pace lost with the times") << Change::TimesLost;
}

// Undo or redo back to the state saved leaves nothing unsaved, whatever the change.
void TestUndo::savedStateAfterAnyChange()
{
    QFETCH(Change, change);
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    const QString path = driver.root() + QStringLiteral("/a.trajet");
    WindowDriver::writeFile(path, R"({"format": "corvelin-trajet", "version": 1,
        "points": ["300,2250,4,255", "3000,2250,4,255", "3000,600,4,255"],
        "times": ["2024-05-01T09:00:00Z", "2024-05-01T09:10:00Z", "2024-05-01T09:20:00Z"],
        "animation": {"growth": "smooth", "pace": "time"}})");
    driver.openRoute(path);
    const QString saved = QStringLiteral("a.trajet - Corvelin");
    const QString unsaved = QStringLiteral("a.trajet* - Corvelin");
    QCOMPARE(driver.window().windowTitle(), saved);
    int clicks = 0;
    switch (change) {
    case Change::Picture:
        driver.loadMap();
        break;
    case Change::Pause:
        driver.click(Control::LegsButton);
        WindowDriver::control<QDoubleSpinBox>(driver.window(), Control::LegPauseField)->setValue(2.5);
        break;
    case Change::TimesLost:
        play(driver, QStringLiteral("c"), &clicks);
        QCOMPARE(driver.window().animationOptions().pace, AnimationOptions::Pace::Speed);
        break;
    }
    QCOMPARE(driver.window().windowTitle(), unsaved);
    play(driver, QStringLiteral("u"), &clicks);
    QCOMPARE(driver.window().windowTitle(), saved);
    QCOMPARE(driver.window().animationOptions().pace, AnimationOptions::Pace::Time);
    QVERIFY(QDir(driver.dataHome()).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
    play(driver, QStringLiteral("y"), &clicks);
    QCOMPARE(driver.window().windowTitle(), unsaved);
    // Saved with the change, then undone and redone back to it.
    driver.saveAs(path);
    QCOMPARE(driver.window().windowTitle(), saved);
    play(driver, QStringLiteral("u"), &clicks);
    QCOMPARE(driver.window().windowTitle(), unsaved);
    play(driver, QStringLiteral("y"), &clicks);
    QCOMPARE(driver.window().windowTitle(), saved);
}

void TestUndo::pictureLoadIsUndone()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    int clicks = 0;
    play(driver, QStringLiteral("cccc"), &clicks);
    const MainWindow &window = driver.window();
    const QList<RoutePoint> route = window.points();
    const QImage before = window.canvas().image();
    const QString destination = window.resultLine().text();

    // A smaller map: the route keeps its pixels, the point at 380, 280 falls off it.
    const QString map = driver.loadMap();
    QCOMPARE(window.canvas().size(), QSize(320, 240));
    QCOMPARE(window.document().picturePath(), map);
    // The note comes before where the frames go, which stays.
    QCOMPARE(window.resultLine().text(),
             QStringLiteral("1 point du trajet tombe hors de l'image (Ctrl+Z revient en arrière). ") + destination);
    const QImage onMap = window.canvas().image();
    QCOMPARE(onMap, WindowDriver::replayed(window));

    // Ctrl+Z: the built-in picture again, the route as it was, and the note taken back.
    play(driver, QStringLiteral("u"), &clicks);
    QCOMPARE(window.canvas().image(), before);
    QVERIFY(window.document().picturePath().isEmpty());
    QCOMPARE(window.points(), route);
    QCOMPARE(window.resultLine().text(), destination);

    play(driver, QStringLiteral("r"), &clicks);
    QCOMPARE(window.canvas().image(), onMap);
    QCOMPARE(window.document().picturePath(), map);
    QVERIFY(window.resultLine().text().startsWith(QStringLiteral("1 point du trajet")));

    // A click on the map, then both undone: one step each, in turn.
    play(driver, QStringLiteral("cuu"), &clicks);
    QCOMPARE(window.canvas().image(), before);
    QCOMPARE(window.points(), route);
    QVERIFY(window.hasUnsavedChanges());

    // A tiny map: every point off it, counted.
    QImage tiny(10, 10, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    const QString tinyPath = driver.root() + QStringLiteral("/tiny.bmp");
    QVERIFY(tiny.save(tinyPath, "BMP"));
    driver.services.openAnswers << tinyPath;
    driver.click(Control::ImageButton);
    QCOMPARE(window.resultLine().text(),
             QStringLiteral("4 points du trajet tombent hors de l'image (Ctrl+Z revient en arrière). ") + destination);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
