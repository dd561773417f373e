// The built program in a real X window (Xvfb with the xcb platform), driven with
// xdotool as a user would drive it: three clicks, two frames per point, GO, Quitter.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int canvasLeft = 67;   // 1010 twips
constexpr int canvasTop = 42;    // 630 twips
const QColor segmentColor(0, 0, 255);

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

}

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void drawGenerateAndQuit();
    void clickBurst();
    void stopLongRun();
    void editWithTheMouse();

private:
    // Copies the program into a fresh temporary folder, with an older frame of the given
    // name in its sequence folder (so that GO asks), starts it there and waits for its
    // window.
    void start(const QString &olderFrame);
    // Frame n of the sequence folder.
    QString frame(int n) const;
    void pressGoAndConfirm();
    QString xdotool(const QStringList &arguments, int timeoutMs = 15000);
    // The program's windows on screen: the main window, and a box or menu it shows.
    QStringList shownWindows();
    // The run is over: its last frame is there and the folder's lock has gone.
    bool runOver(int lastFrame) const;
    void click(int x, int y);
    // Clicks at every point of the canvas in one go, as fast as X takes them.
    void burst(const QList<QPoint> &points);

    QString m_program;
    QProcess m_xvfb;
    QProcess m_corvelin;
    QString m_display;
    QString m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_sequences;
};

void TestWindow::initTestCase()
{
    m_program = QStringLiteral(CORVELIN_PROGRAM);
    for (const char *tool : {"Xvfb", "xdotool"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/setup.sh installs it)")
                                     .arg(QLatin1String(tool))));

    // A display number nobody uses.
    for (int n = 90; n < 200 && m_display.isEmpty(); ++n)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            m_display = QStringLiteral(":%1").arg(n);
    QVERIFY(!m_display.isEmpty());
    m_xvfb.start(QStringLiteral("Xvfb"), {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp")});
    QVERIFY(m_xvfb.waitForStarted());
    const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1);
    QVERIFY2(waitFor([&] { return QFile::exists(socket); }, 10000), "Xvfb did not start");
}

void TestWindow::cleanupTestCase()
{
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(5000);
    }
}

void TestWindow::cleanup()
{
    if (m_corvelin.state() != QProcess::NotRunning) {
        m_corvelin.kill();
        m_corvelin.waitForFinished();
    }
}

QString TestWindow::xdotool(const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// X hands the program its input in order: a click needs no pause before the next
// step, only the waits for what a step shows (a box, a menu, a frame).
void TestWindow::click(int x, int y)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), m_window, QString::number(x),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

QStringList TestWindow::shownWindows()
{
    return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(m_corvelin.processId())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TestWindow::runOver(int lastFrame) const
{
    return QFile::exists(frame(lastFrame)) && !QFile::exists(m_sequences + QStringLiteral("/.corvelin.lock"));
}

void TestWindow::drawGenerateAndQuit()
{
    start(QStringLiteral("Seq0007.bmp"));
    if (QTest::currentTestFailed())
        return;

    const QList<QPoint> points = {QPoint(40, 60), QPoint(200, 200), QPoint(360, 60)};
    for (const QPoint &point : points)
        click(canvasLeft + point.x(), canvasTop + point.y());

    click(496, 19);    // "Frames :" field
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"), QStringLiteral("2")});
    pressGoAndConfirm();
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(waitFor([&] { return runOver(6); }, 30000), "the six frames were not written");
    QCOMPARE(QDir(m_sequences).entryList(QDir::Files).size(), 6);

    const QPoint middle1 = (points[0] + points[1]) / 2;
    const QPoint middle2 = (points[1] + points[2]) / 2;
    for (int n = 1; n <= 6; ++n) {
        const QImage image(frame(n));
        QCOMPARE(image.size(), QSize(400, 300));
        QCOMPARE(image.pixelColor(middle1) == segmentColor, n >= 3);
        QCOMPARE(image.pixelColor(middle2) == segmentColor, n >= 5);
    }

    click(33, 41 + 318 + 28);    // "Quitter"
    QVERIFY2(m_corvelin.waitForFinished(20000), "the program did not end");
    QCOMPARE(m_corvelin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_corvelin.exitCode(), 0);
}

void TestWindow::editWithTheMouse()
{
    start(QStringLiteral("Seq0050.bmp"));
    if (QTest::currentTestFailed())
        return;
    const QList<QPoint> points = {QPoint(40, 60), QPoint(200, 200), QPoint(360, 60)};
    for (const QPoint &point : points)
        click(canvasLeft + point.x(), canvasTop + point.y());

    // "Modifier"; the middle point dragged up, the first one deleted from the menu a
    // right click opens, its first entry.
    const int editX = 33;
    const int editY = 41 + 410 + 13;
    click(editX, editY);
    const auto at = [](const QPoint &point) {
        return QStringList{QString::number(canvasLeft + point.x()), QString::number(canvasTop + point.y())};
    };
    // A drag is a press, moves past the drag distance, a release: no time in it.
    xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), m_window} + at(points[1])
            + QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                          QStringLiteral("--window"), m_window} + at({200, 170})
            + QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), m_window} + at({200, 100})
            + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), m_window} + at(points[0])
            + QStringList{QStringLiteral("click"), QStringLiteral("3")});
    // The keys go to the menu once it is there; the next click, once it has gone.
    QVERIFY2(waitFor([&] { return shownWindows().size() == 2; }, 20000), "the menu did not appear");
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    QVERIFY2(waitFor([&] { return shownWindows() == QStringList{m_window}; }, 20000), "the menu did not close");
    click(editX, editY);

    // One frame a point: the background, then the one segment left.
    pressGoAndConfirm();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(waitFor([&] { return runOver(2); }, 30000), "the frames were not written");
    QCOMPARE(QDir(m_sequences).entryList(QDir::Files), QStringList({QStringLiteral("Seq0001.bmp"), QStringLiteral("Seq0002.bmp")}));
    const QImage last(frame(2));
    QCOMPARE(last.pixelColor(280, 80), segmentColor);
    QVERIFY(last.pixelColor(120, 130) != segmentColor);
    QVERIFY(last.pixelColor(280, 130) != segmentColor);
    QCOMPARE(m_corvelin.state(), QProcess::Running);
}

QString TestWindow::frame(int n) const
{
    return m_sequences + QStringLiteral("/Seq%1.bmp").arg(n, 4, 10, QLatin1Char('0'));
}

void TestWindow::start(const QString &olderFrame)
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QTemporaryDir &dir = *m_dir;
    m_sequences = dir.filePath(QStringLiteral("sequences"));
    QVERIFY(QDir().mkpath(m_sequences));
    QFile old(m_sequences + QLatin1Char('/') + olderFrame);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const QString program = dir.filePath(QStringLiteral("corvelin"));
    QVERIFY(QFile::copy(m_program, program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    m_corvelin.setProcessEnvironment(environment);
    m_corvelin.setProcessChannelMode(QProcess::ForwardedChannels);
    m_corvelin.start(program, {});
    QVERIFY(m_corvelin.waitForStarted());

    m_window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^Corvelin$")}, 30000)
                       .section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(!m_window.isEmpty(), "the main window did not appear");
    // Keys go where the X focus is, and no window manager gives it: --sync waits until
    // the window has it.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
    QCOMPARE(xdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")}), m_window);
}

void TestWindow::pressGoAndConfirm()
{
    click(32, 41 + 216 + 13);    // "GO"

    // The confirmation box is a second window titled "Corvelin"; Enter answers OK.
    QString box;
    QVERIFY2(waitFor([&] {
                 const QStringList windows = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Corvelin$")})
                                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                 for (const QString &window : windows)
                     if (window != m_window)
                         box = window;
                 return !box.isEmpty();
             }, 20000),
             "the confirmation did not appear");
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box, QStringLiteral("key"),
             QStringLiteral("Return")});
}

void TestWindow::clickBurst()
{
    // Thousands of clicks sent in one go, each at a place of its own: a serpentine over
    // the canvas, rows 5 pixels apart, so that each point's pixel turns blue in exactly
    // the frame of its own segment. Every other row sits 6 pixels to the right, so that
    // no turn of the serpentine is a double-click (5 pixels apart, the second press
    // would add nothing).
    QList<QPoint> points;
    for (int row = 0; row < 50; ++row)
        for (int column = 0; column < 60; ++column)
            points << QPoint(20 + 6 * (row % 2 ? 60 - column : column), 20 + 5 * row);
    start(QStringLiteral("Seq9999.bmp"));
    if (QTest::currentTestFailed())
        return;

    burst(points);
    QCOMPARE(m_corvelin.state(), QProcess::Running);
    pressGoAndConfirm();
    if (QTest::currentTestFailed())
        return;

    const int frames = int(points.size());
    QVERIFY2(waitFor([&] { return QFile::exists(frame(frames)); }, 120000), "the frames were not written");
    click(33, 41 + 318 + 28);    // "Quitter", once the run is over
    QVERIFY2(m_corvelin.waitForFinished(60000), "the program did not end");
    QCOMPARE(m_corvelin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QDir(m_sequences).entryList(QDir::Files).size(), frames);
    // Point i (from 0) is reached by segment i, first shown in frame i + 1.
    for (int i = 1; i < frames; ++i) {
        const QImage before(frame(i));
        const QImage after(frame(i + 1));
        QVERIFY2(before.pixelColor(points[i]) != segmentColor && after.pixelColor(points[i]) == segmentColor,
                 qPrintable(QStringLiteral("point %1").arg(i)));
    }
}

void TestWindow::burst(const QList<QPoint> &points)
{
    QStringList arguments;
    for (const QPoint &point : points)
        arguments << QStringLiteral("mousemove") << QStringLiteral("--window") << m_window
                  << QString::number(canvasLeft + point.x()) << QString::number(canvasTop + point.y())
                  // "click" waits 100 ms after each; a stuck button or an auto-clicker does not.
                  << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("mouseup")
                  << QStringLiteral("1");
    xdotool(arguments, 120000);
}

void TestWindow::stopLongRun()
{
    // 400 points, 10 frames each: a run of 4,000 frames, stopped with Escape.
    QList<QPoint> points;
    for (int i = 0; i < 400; ++i)
        points << QPoint(20 + (i % 20) * 18, 20 + (i / 20) * 13);
    start(QStringLiteral("Seq9999.bmp"));
    if (QTest::currentTestFailed())
        return;
    burst(points);
    click(496, 19);    // "Frames :" field
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"), QStringLiteral("10")});
    pressGoAndConfirm();
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(waitFor([&] { return QFile::exists(frame(50)); }, 60000), "the run did not start");
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window, QStringLiteral("key"),
             QStringLiteral("Escape")});
    // The run is over when its lock goes.
    const QString lock = m_sequences + QStringLiteral("/.corvelin.lock");
    QVERIFY2(waitFor([&] { return !QFile::exists(lock); }, 60000), "the run did not stop");

    QCOMPARE(m_corvelin.state(), QProcess::Running);
    const QStringList written = QDir(m_sequences).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QVERIFY2(written.size() >= 50 && written.size() < 4000, qPrintable(QString::number(written.size())));
    for (int n = 1; n <= written.size(); ++n) {
        QCOMPARE(written[n - 1], QFileInfo(frame(n)).fileName());
        QCOMPARE(QImage(frame(n)).size(), QSize(400, 300));
    }

    click(33, 41 + 318 + 28);    // "Quitter"
    QVERIFY2(m_corvelin.waitForFinished(20000), "the program did not end");
    QCOMPARE(m_corvelin.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestWindow)
#include "tst_window.moc"
