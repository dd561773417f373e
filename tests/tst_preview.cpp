#include "ScriptedServices.h"
#include "app/Trajet.h"
#include "sequence/WaitOneSecond.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Counts clock readings and reports each tick of the seconds as it is read.
class TickingServices : public ScriptedServices
{
public:
    int reads = 0;
    std::function<void(int second)> onTick;

    int secondsOfDay() override
    {
        ++reads;
        const int second = ScriptedServices::secondsOfDay();
        if (m_last >= 0 && second != m_last && onTick)
            onTick(second);
        m_last = second;
        return second;
    }

private:
    int m_last = -1;
};

// The points of the route, on one line; segment i ends at points[i].
const QList<QPoint> points = {{20, 280}, {110, 280}, {200, 280}, {290, 280}};

}

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void waitEndsAtNextTick_data();
    void waitEndsAtNextTick();
    void oneSegmentPerSecond_data();
    void oneSegmentPerSecond();
    void emptyRouteOnlyTellsUser();
    void quitEndsPreview();

private:
    void clickPoints(int count);
    int segmentsShown() const;
    QWidget *control(const char *name) const { return m_window->findChild<QWidget *>(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TickingServices> m_services;
    std::unique_ptr<Trajet> m_window;
};

void TestPreview::init()
{
    m_window.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<TickingServices>();
    m_window = std::make_unique<Trajet>(m_dir->filePath(QStringLiteral("sequences")), *m_services);
    m_window->show();
}

void TestPreview::clickPoints(int count)
{
    for (int i = 0; i < count; ++i)
        QTest::mouseClick(control("Picture1"), Qt::LeftButton, {}, points[i]);
}

int TestPreview::segmentsShown() const
{
    int shown = 0;
    for (int i = 1; i < points.size(); ++i) {
        const QPoint middle = (points[i - 1] + points[i]) / 2;
        if (m_window->canvas().image().pixelColor(middle) == QColor(Qt::blue))
            ++shown;
    }
    return shown;
}

void TestPreview::waitEndsAtNextTick_data()
{
    QTest::addColumn<int>("startMs");
    QTest::addColumn<int>("napStep");
    QTest::addColumn<int>("endSecond");
    QTest::newRow("mid-second") << 36000400 << 250 << 36001;
    QTest::newRow("just before the tick") << 36000999 << 1 << 36001;
    QTest::newRow("across midnight") << 86399500 << 250 << 0;
    QTest::newRow("long naps") << 36000000 << 2500 << 36002;
}

void TestPreview::waitEndsAtNextTick()
{
    QFETCH(int, startMs);
    QFETCH(int, napStep);
    QFETCH(int, endSecond);
    TickingServices clock;
    clock.clockMs = startMs;
    clock.napStep = napStep;
    WaitOneSecond(clock);
    // Every reading after the first two follows a nap: the wait does not spin.
    QVERIFY(clock.naps > 0);
    QVERIFY2(clock.reads <= clock.naps + 2, qPrintable(QString::number(clock.reads)));
    QCOMPARE(clock.secondsOfDay(), endSecond);
    QCOMPARE(clock.pumps, 0);
}

void TestPreview::oneSegmentPerSecond_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("4 points") << 4;
    QTest::newRow("1 point") << 1;
}

void TestPreview::oneSegmentPerSecond()
{
    QFETCH(int, count);
    clickPoints(count);
    QCOMPARE(segmentsShown(), count - 1);
    const int pumpsBefore = m_services->pumps;
    m_services->clockMs = 36000400;

    QList<int> seconds;
    QList<int> shown;
    QList<bool> inputsOff;
    m_services->onTick = [&](int second) {
        seconds << second;
        shown << segmentsShown();
        inputsOff << (!control("Command5")->isEnabled() && !control("Picture1")->isEnabled()
                      && !control("Command3")->isEnabled());
    };
    QTest::mouseClick(control("Command5"), Qt::LeftButton);

    // A wait follows the cleared canvas and every segment; each ends at the next tick.
    QList<int> expectedSeconds;
    QList<int> expectedShown;
    for (int i = 0; i < count; ++i) {
        expectedSeconds << 36001 + i;
        expectedShown << i;
    }
    QCOMPARE(seconds, expectedSeconds);
    QCOMPARE(shown, expectedShown);
    QVERIFY(!inputsOff.contains(false));
    QCOMPARE(segmentsShown(), count - 1);
    QCOMPARE(m_services->pumps - pumpsBefore, count);
    QVERIFY(control("Command5")->isEnabled());
    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("sequences"))).entryList(QDir::Files), QStringList());
}

void TestPreview::emptyRouteOnlyTellsUser()
{
    QSignalSpy drawing(&m_window->canvas(), &Canvas::changed);
    QTest::mouseClick(control("Command5"), Qt::LeftButton);
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("Tracez un trajet avant de le tester !"));
    QCOMPARE(m_services->messages[0].code, 64);
    QCOMPARE(drawing.count(), 0);
    QCOMPARE(m_services->reads, 0);
    QCOMPARE(m_services->pumps, 0);
    QVERIFY(control("Command5")->isEnabled());
}

void TestPreview::quitEndsPreview()
{
    clickPoints(4);
    int ticks = 0;
    m_services->onTick = [&](int) { ++ticks; };
    // "Quitter" is pressed while segment 1 is shown.
    int pumps = 0;
    m_services->onPump = [&] {
        if (++pumps == 2)
            QTest::mouseClick(control("CdeQuit"), Qt::LeftButton);
    };
    QTest::mouseClick(control("Command5"), Qt::LeftButton);
    QCOMPARE(segmentsShown(), 1);
    QCOMPARE(ticks, 1);
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
