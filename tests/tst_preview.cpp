/*
 * Tests the route preview started by the test button by driving the main window through
 * WindowDriver. The driver's ScriptedServices supply a clock, naps and event pumps whose values
 * the tests set and read, so waits and frame times can be checked to the millisecond. Each test
 * draws route points, may set animation options, then hooks onTick or onPump. These hooks record
 * what the canvas or the PreviewWindow shows at each step, and can press Quitter or close the
 * window mid-play. Other tests run waitForNextSecond on its own, step through frames in the Aperçu
 * window by key, slider and click, and check the time labels of frames.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "platform/Canvas.h"
#include "route/Route.h"
#include "sequence/AnimationOptions.h"
#include "sequence/WaitForNextSecond.h"

#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QtTest>

namespace {

// The points of the route, on one line; segment i ends at points[i].
const QList<QPoint> points = {{20, 280}, {110, 280}, {200, 280}, {290, 280}};

}

class TestPreviewCommand : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test function and each data row, so every row gets a newly opened
    // window and new scripted services.
    void init();
    void waitEndsAtNextTick_data();
    void waitEndsAtNextTick();
    void oneSegmentPerSecond_data();
    void oneSegmentPerSecond();
    void emptyRouteOnlyTellsUser();
    void quitEndsPreview();
    void smoothPlaysAtItsRate_data();
    void smoothPlaysAtItsRate();
    void framesOfASizePlayInTheirWindow_data();
    void framesOfASizePlayInTheirWindow();
    void apercuGoesThroughTheFrames_data();
    void apercuGoesThroughTheFrames();
    void frameTimes_data();
    void frameTimes();

private:
    void clickPoints(int count);
    // 3 points played as 7 frames of 160 x 90 at 10 a second (3 batches of 2 frames
    // and a hold) in "Aperçu", which it returns.
    PreviewWindow *prepareSizedFrames();
    int segmentsShown() const;

    std::unique_ptr<WindowDriver> m_driver;
};

void TestPreviewCommand::init()
{
    m_driver = std::make_unique<WindowDriver>();
    m_driver->open();
}

void TestPreviewCommand::clickPoints(int count)
{
    // Draws the first count points. A count of 1 gives a route with no segment.
    m_driver->draw(points.mid(0, count));
}

PreviewWindow *TestPreviewCommand::prepareSizedFrames()
{
    clickPoints(3);
    AnimationOptions options;
    options.fps = 10;
    options.holdEnd = 1;
    options.camera.size = QSize(160, 90);
    m_driver->window().setAnimationOptions(options);
    m_driver->setText(Control::FramesField, QStringLiteral("2"));
    // Each nap moves the scripted clock by 7 ms. This is why the timing checks accept up to
    // napStep past each expected time.
    m_driver->services.napStep = 7;
    // The preview window already exists as a child of the main window, and stays hidden until a
    // play starts.
    return m_driver->window().findChild<PreviewWindow *>();
}

int TestPreviewCommand::segmentsShown() const
{
    int shown = 0;
    // A segment counts as shown when the pixel midway between its points is blue. For the first
    // segment that pixel is (65, 280).
    for (int i = 1; i < points.size(); ++i) {
        const QPoint middle = (points[i - 1] + points[i]) / 2;
        if (m_driver->window().canvas().image().pixelColor(middle) == QColor(Qt::blue))
            ++shown;
    }
    return shown;
}

void TestPreviewCommand::waitEndsAtNextTick_data()
{
    QTest::addColumn<int>("startMs");
    QTest::addColumn<int>("napStep");
    QTest::addColumn<int>("endSecond");
    // Start times are milliseconds of the day: 36000400 is 400 ms past second 36000, so the wait
    // ends at 36001. 86399500 is half a second before midnight and wraps to second 0.
    QTest::newRow("mid-second") << 36000400 << 250 << 36001;
    QTest::newRow("just before the tick") << 36000999 << 1 << 36001;
    QTest::newRow("across midnight") << 86399500 << 250 << 0;
    // From 36000000 a single 2500 ms nap already passes 36001 and lands in second 36002.
    QTest::newRow("long naps") << 36000000 << 2500 << 36002;
}

void TestPreviewCommand::waitEndsAtNextTick()
{
    QFETCH(int, startMs);
    QFETCH(int, napStep);
    QFETCH(int, endSecond);
    ScriptedServices clock;
    clock.clockMs = startMs;
    clock.napStep = napStep;
    waitForNextSecond(clock);
    // Every reading after the first two follows a nap: the wait does not spin.
    QVERIFY(clock.naps > 0);
    QVERIFY2(clock.clockReads <= clock.naps + 2, qPrintable(QString::number(clock.clockReads)));
    QCOMPARE(clock.secondsOfDay(), endSecond);
    // The wait only naps and reads the clock; it never pumps events.
    QCOMPARE(clock.pumps, 0);
}

void TestPreviewCommand::oneSegmentPerSecond_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("4 points") << 4;
    QTest::newRow("1 point") << 1;
}

void TestPreviewCommand::oneSegmentPerSecond()
{
    QFETCH(int, count);
    clickPoints(count);
    // Before the preview, the whole drawn route is on the canvas.
    QCOMPARE(segmentsShown(), count - 1);
    const int pumpsBefore = m_driver->services.pumps;
    m_driver->services.clockMs = 36000400;

    QList<int> seconds;
    QList<int> shown;
    QList<bool> inputsOff;
    // At each tick this records the second reached, how many segments are visible, and whether the
    // test button, the canvas and the erase button are all disabled.
    m_driver->services.onTick = [&](int second) {
        seconds << second;
        shown << segmentsShown();
        inputsOff << (!m_driver->control(Control::TestButton)->isEnabled()
                      && !m_driver->control(Control::Canvas)->isEnabled()
                      && !m_driver->control(Control::EraseLastButton)->isEnabled());
    };
    m_driver->click(Control::TestButton);

    // A wait follows the cleared canvas and every segment; each ends at the next tick.
    QList<int> expectedSeconds;
    QList<int> expectedShown;
    for (int i = 0; i < count; ++i) {
        // From 36000400 the first wait ends at 36001 on the cleared canvas, with 0 segments shown.
        // Each later wait adds a second and a segment: for 4 points, seconds 36001 to 36004 with 0
        // to 3 shown.
        expectedSeconds << 36001 + i;
        expectedShown << i;
    }
    QCOMPARE(seconds, expectedSeconds);
    QCOMPARE(shown, expectedShown);
    QVERIFY(!inputsOff.contains(false));
    QCOMPARE(segmentsShown(), count - 1);
    // Events are pumped count times during the play, once per tick.
    QCOMPARE(m_driver->services.pumps - pumpsBefore, count);
    QVERIFY(m_driver->control(Control::TestButton)->isEnabled());
    QVERIFY(m_driver->services.messages.isEmpty());
    // A preview writes no file to the sequences folder.
    QCOMPARE(QDir(m_driver->sequences()).entryList(QDir::Files), QStringList());
}

void TestPreviewCommand::emptyRouteOnlyTellsUser()
{
    // The spy proves the canvas is never redrawn when the route is empty.
    QSignalSpy drawing(&m_driver->window().canvas(), &Canvas::changed);
    m_driver->click(Control::TestButton);
    QCOMPARE(m_driver->services.messages.size(), 1);
    QCOMPARE(m_driver->services.messages[0].text, QStringLiteral("Tracez un trajet avant de le tester !"));
    QCOMPARE(m_driver->services.messages[0].code, Services::MessageCode::Information);
    QCOMPARE(drawing.count(), 0);
    // No clock read and no pump: no part of the preview ran.
    QCOMPARE(m_driver->services.clockReads, 0);
    QCOMPARE(m_driver->services.pumps, 0);
    QVERIFY(m_driver->control(Control::TestButton)->isEnabled());
}

void TestPreviewCommand::quitEndsPreview()
{
    clickPoints(4);
    int ticks = 0;
    m_driver->services.onTick = [&](int) { ++ticks; };
    // "Quitter" is pressed while segment 1 is shown.
    int pumps = 0;
    // Pumps are counted so the click falls on the second one. The checks then show the play
    // stopped after one tick, with one segment left and the window hidden.
    m_driver->services.onPump = [&] {
        if (++pumps == 2)
            m_driver->click(Control::QuitButton);
    };
    m_driver->click(Control::TestButton);
    QCOMPARE(segmentsShown(), 1);
    QCOMPARE(ticks, 1);
    QVERIFY(!m_driver->window().isVisible());
}

void TestPreviewCommand::smoothPlaysAtItsRate_data()
{
    QTest::addColumn<bool>("quit");
    QTest::newRow("to the end") << false;
    QTest::newRow("Quitter pressed") << true;
}

void TestPreviewCommand::smoothPlaysAtItsRate()
{
    QFETCH(bool, quit);
    clickPoints(3);
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.holdStart = 1;
    options.holdEnd = 2;
    options.fps = 10;
    options.marker = AnimationOptions::Marker::Car;
    m_driver->window().setAnimationOptions(options);
    m_driver->setText(Control::FramesField, QStringLiteral("4"));
    ScriptedServices &services = m_driver->services;
    services.napStep = 7;
    // With the clock at 5000, the expected times below read as offsets: each frame lasts 1000 / 10
    // = 100 ms.
    services.clockMs = 5000;

    // 1 + 8 + 2 frames, 100 ms each. A third of the way along segment 1 shows blue
    // with its third frame, the fourth of the plan, once the car has gone past.
    const QPoint ahead(points[0].x() + 30, points[0].y());
    int reached = -1;
    int quitAt = -1;
    services.onPump = [&] {
        const QColor colour = m_driver->window().canvas().image().pixelColor(ahead);
        if (reached < 0 && colour == QColor(Qt::blue))
            reached = services.clockMs;
        // Quitter is pressed once the clock passes 5550, during the segment frames. quitAt keeps
        // that time so the test can check the clock stopped there.
        if (quit && quitAt < 0 && services.clockMs >= 5550) {
            quitAt = services.clockMs;
            m_driver->click(Control::QuitButton);
        }
    };
    m_driver->click(Control::TestButton);

    // The fourth frame of the plan starts at 5000 + 3 × 100 = 5300, and the pump sees it at most
    // napStep later.
    QVERIFY2(reached >= 5300 && reached < 5300 + services.napStep, qPrintable(QString::number(reached)));
    if (quit) {
        QVERIFY(!m_driver->window().isVisible());
        QCOMPARE(services.clockMs, quitAt);
        QCOMPARE(segmentsShown(), 1);
    } else {
        // The full play is 1 + 2 × 4 + 2 = 11 frames, so it ends at 5000 + 11 × 100 = 6100.
        QVERIFY(services.clockMs >= 6100 && services.clockMs < 6100 + services.napStep);
        QCOMPARE(segmentsShown(), 2);
        QVERIFY(m_driver->control(Control::TestButton)->isEnabled());
    }
    // The car never stays on the canvas once the preview is over: it holds the
    // segments shown and nothing else.
    const Canvas &canvas = m_driver->window().canvas();
    // expected starts from the canvas's picture and redraws only the shown segments through Route,
    // so any car pixel left behind makes the images differ.
    Canvas expected(canvas.picture());
    QList<RoutePoint> points = m_driver->window().points();
    const Route route(points, expected);
    for (const RouteSegment &segment : route.segments().mid(0, segmentsShown()))
        segment.drawOn(expected);
    QCOMPARE(canvas.image(), expected.image());
    // The smooth play is timed without a single counted clock read.
    QCOMPARE(services.clockReads, 0);
}

void TestPreviewCommand::framesOfASizePlayInTheirWindow_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("to the end") << false;
    QTest::newRow("Aperçu closed") << true;
}

void TestPreviewCommand::framesOfASizePlayInTheirWindow()
{
    QFETCH(bool, closed);
    // Growth by points, yet every frame of the plan at the rate, as GO would write them:
    // 3 batches of 2 frames and a hold, 100 ms each.
    PreviewWindow *preview = prepareSizedFrames();
    ScriptedServices &services = m_driver->services;
    services.clockMs = 5000;
    QVERIFY(!preview->isVisible());
    QList<qint64> frameTimes;
    QImage last;
    services.onPump = [&] {
        // A time is recorded only when the shown image changes, so held frames add no entry.
        if (preview->frame() != last) {
            last = preview->frame();
            frameTimes << services.clockMs;
        }
        // 5350 falls within the second batch. The play must stop before the next 100 ms frame,
        // hence the clock below 5450.
        if (closed && services.clockMs >= 5350 && preview->isVisible())
            preview->close();
    };
    m_driver->click(Control::TestButton);

    QCOMPARE(preview->windowTitle(), QStringLiteral("Aperçu"));
    QCOMPARE(last.size(), QSize(160, 90));
    if (closed) {
        QVERIFY(!preview->isVisible());
        QVERIFY(services.clockMs < 5450);
    } else {
        QVERIFY(preview->isVisible());
        // A new picture with each batch, 200 ms apart; the hold takes its 100 ms more.
        QCOMPARE(frameTimes.size(), 3);
        for (int i = 0; i < frameTimes.size(); ++i)
            QVERIFY2(frameTimes[i] >= 5000 + 200 * i && frameTimes[i] < 5000 + 200 * i + services.napStep,
                     qPrintable(QString::number(frameTimes[i])));
        // 7 frames × 100 ms end the play at 5700.
        QVERIFY(services.clockMs >= 5700 && services.clockMs < 5700 + services.napStep);
    }
    // In both cases, closing or playing to the end, the main canvas is left with the route's two
    // segments.
    QCOMPARE(segmentsShown(), 2);
    QVERIFY(m_driver->control(Control::TestButton)->isEnabled());
}

void TestPreviewCommand::apercuGoesThroughTheFrames_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("after the play") << false;
    QTest::newRow("paused by the space bar") << true;
}

void TestPreviewCommand::apercuGoesThroughTheFrames()
{
    QFETCH(bool, paused);
    PreviewWindow *preview = prepareSizedFrames();
    ScriptedServices &services = m_driver->services;
    QMap<qint64, QImage> played;
    services.onPump = [&] {
        // played maps each frame index to the image shown at that moment, so later navigation can
        // be compared with what was played.
        played.insert(preview->index(), preview->frame());
        if (paused && preview->index() == 3)
            QTest::keyClick(preview, Qt::Key_Space);
    };
    m_driver->click(Control::TestButton);
    services.onPump = nullptr;

    // The play ends where it was paused, or at the last frame.
    const qint64 last = paused ? 3 : 6;
    QCOMPARE(played.lastKey(), last);
    QCOMPARE(preview->index(), last);
    QCOMPARE(preview->positionText(), paused ? QStringLiteral("Image 4 sur 7 · 00:00.30")
                                             : QStringLiteral("Image 7 sur 7 · 00:00.60"));
    // Each frame gone to is the one played, made anew.
    QTest::keyClick(preview, Qt::Key_Left);
    QCOMPARE(preview->index(), last - 1);
    QCOMPARE(preview->frame(), played.value(last - 1));
    QTest::keyClick(preview, Qt::Key_Home);
    QCOMPARE(preview->frame(), played.value(0));
    QTest::keyClick(preview, Qt::Key_Left);
    // Left on the first frame stays at index 0.
    QCOMPARE(preview->index(), qint64(0));
    auto *slider = preview->findChild<QSlider *>();
    QVERIFY(slider && slider->isEnabled());
    slider->setValue(2);
    QCOMPARE(preview->frame(), played.value(2));
    QCOMPARE(preview->positionText(), QStringLiteral("Image 3 sur 7 · 00:00.20"));
    // A click on the slider goes to the frame clicked, either way, not a page nearer.
    for (const int value : {5, 1}) {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = value;
        option.sliderValue = value;
        // The click point is the centre of where the style draws the handle for that value, so the
        // click lands on the value itself.
        const QRect handle =
                slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
        QCOMPARE(preview->index(), qint64(value));
    }

    // The space bar plays to the end at the rate, and pauses.
    QTest::keyClick(preview, Qt::Key_Space);
    QVERIFY(preview->playing());
    QTest::keyClick(preview, Qt::Key_Space);
    QVERIFY(!preview->playing());
    QTest::keyClick(preview, Qt::Key_Space);
    // QTRY_VERIFY keeps polling while the play runs in real time, until it stops on index 6.
    QTRY_VERIFY(!preview->playing());
    QCOMPARE(preview->index(), qint64(6));
    QCOMPARE(slider->value(), 6);

    // A change of the route leaves nothing to go through.
    m_driver->draw({points[3]});
    QVERIFY(!slider->isEnabled());
    QTest::keyClick(preview, Qt::Key_Home);
    QCOMPARE(preview->index(), qint64(6));
}

void TestPreviewCommand::frameTimes_data()
{
    QTest::addColumn<qint64>("index");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("time");
    // The time is index / fps as minutes:seconds.hundredths. For example 1499 / 25 = 59.96 s, and
    // 1500 / 25 = 60 s reads 01:00.00.
    QTest::newRow("first") << qint64(0) << 25 << "00:00.00";
    QTest::newRow("second frame") << qint64(1) << 25 << "00:00.04";
    QTest::newRow("last of a minute") << qint64(1499) << 25 << "00:59.96";
    QTest::newRow("a minute") << qint64(1500) << 25 << "01:00.00";
    // 7 frames at 3 a second make 2.333… s, shown as 02.33.
    QTest::newRow("thirds, cut down") << qint64(7) << 3 << "00:02.33";
    // 432000 / 120 = 3600 s. Minutes go past 59 to 60, with no field for hours.
    QTest::newRow("an hour") << qint64(432000) << 120 << "60:00.00";
}

void TestPreviewCommand::frameTimes()
{
    QFETCH(qint64, index);
    QFETCH(int, fps);
    QFETCH(QString, time);
    QCOMPARE(PreviewWindow::timeText(index, fps), time);
}

QTEST_MAIN(TestPreviewCommand)
#include "tst_preview.moc"
