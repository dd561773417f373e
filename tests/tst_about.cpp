/*
 * Checks the about box: each control's place against twip rectangles, its texts, colours and
 * window flags, its pictures as painted, and that it opens modal, centred on the screen, blocks
 * clicks on the main window and closes on Enter. Two more tests read back the application's
 * version record and check the desktop entry file, line by line and with desktop-file-validate
 * when it is installed. Each test builds its own AboutBox or WindowDriver.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "app/VersionRecord.h"
#include "app/AboutBox.h"
#include "resources/BuiltInPictures.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// The largest difference of any colour channel between two pictures of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Both are brought to RGB32 so pixel() reads comparable values whatever their formats; b must
    // be at least as large as a, whose size drives the loops.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                                qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

}

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void textsAndLook();
    void picturesFillTheirControls();
    void opensCentredAndModalEnterCloses_data();
    void opensCentredAndModalEnterCloses();
    void versionRecord();
    void desktopEntry();
};

void TestAbout::layout_data()
{
    QTest::addColumn<Control>("control");
    QTest::addColumn<QRect>("twips");
    // Twips at 15 per pixel: 90 is 6 pixels, 3225 wide is 215; every value in the table divides
    // evenly.
    QTest::newRow("picture") << Control::AboutRoadPicture << QRect(90, 90, 3225, 1785);
    QTest::newRow("version") << Control::AboutVersionLabel << QRect(90, 1950, 3225, 420);
    QTest::newRow("author") << Control::AboutAuthorLabel << QRect(90, 2430, 3225, 270);
    QTest::newRow("car") << Control::AboutCarPicture << QRect(495, 2700, 705, 600);
    QTest::newRow("Ok") << Control::AboutOkButton << QRect(1380, 2820, 1155, 435);
}

void TestAbout::layout()
{
    QFETCH(Control, control);
    QFETCH(QRect, twips);
    AboutBox about;
    // Integer division would round a value that is not a multiple of 15 down.
    QCOMPARE(WindowDriver::control(about, control)->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
}

void TestAbout::textsAndLook()
{
    AboutBox about;
    QCOMPARE(about.windowTitle(), QStringLiteral("A propos de Corvelin"));
    QCOMPARE(about.size(), QSize(229, 228));
    // Equal minimum and maximum sizes keep the box from being resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    const Qt::WindowFlags flags = about.windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    // A title bar with none of its buttons: no system menu, close, minimise or maximise.
    QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                       | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!about.windowIcon().isNull());
    QCOMPARE(about.palette().color(QPalette::Window), QColor(224, 224, 224));

    auto *version = WindowDriver::control<QLabel>(about, Control::AboutVersionLabel);
    auto *author = WindowDriver::control<QLabel>(about, Control::AboutAuthorLabel);
    auto *ok = WindowDriver::control<QPushButton>(about, Control::AboutOkButton);
    QCOMPARE(version->text(), QStringLiteral("Corvelin Version 1.0"));
    QCOMPARE(author->text(), QStringLiteral("Auteur Falquin"));
    QCOMPARE(ok->text(), QStringLiteral("&Ok"));
    // Being the default button is what lets Return press Ok in opensCentredAndModalEnterCloses.
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->palette().color(QPalette::Button), QColor(166, 202, 240));
    // Both captions fit their boxes.
    for (QLabel *label : {version, author})
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) < label->contentsRect().width(),
                 qPrintable(label->text()));
}

void TestAbout::picturesFillTheirControls()
{
    AboutBox about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // grab renders the widget itself, so the comparison does not depend on what covers the window
    // on screen.
    const QImage shown = about.grab().toImage();

    const QRect picture = WindowDriver::control(about, Control::AboutRoadPicture)->geometry();
    const QImage stretched = BuiltInPictures::about().toImage().scaled(
            picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The road picture must fill its whole control, aspect ignored; 24 per channel allows for
    // scaling that differs from Qt's smooth transformation.
    QVERIFY(largestDifference(shown.copy(picture), stretched) < 24);

    const QRect car = WindowDriver::control(about, Control::AboutCarPicture)->geometry();
    // 705 x 600 twips divided by 15, as in layout_data.
    QCOMPARE(car.size(), QSize(47, 40));
    const QImage carPicture = BuiltInPictures::car().toImage();
    // Where the car is opaque, it shows as drawn.
    const QPoint body(carPicture.width() / 2, carPicture.height() / 2);
    // The centre pixel is checked opaque first, so the exact comparison below cannot be thrown off
    // by blending with the background.
    QCOMPARE(qAlpha(carPicture.pixel(body)), 255);
    // The car is drawn unscaled at the control's top left, so its pixel (w/2, h/2) appears at that
    // offset.
    QCOMPARE(shown.pixelColor(car.topLeft() + body), carPicture.pixelColor(body));
}

void TestAbout::opensCentredAndModalEnterCloses_data()
{
    QTest::addColumn<QPoint>("windowAt");
    // Two places for the main window show that the box centres on the screen, not on its parent.
    QTest::newRow("top left") << QPoint(0, 0);
    QTest::newRow("off centre") << QPoint(300, 200);
}

void TestAbout::opensCentredAndModalEnterCloses()
{
    QFETCH(QPoint, windowAt);
    WindowDriver driver;
    driver.create();
    MainWindow &window = driver.window();
    window.move(windowAt);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Clicks go through the window system, as a user's do, so that the modal box can
    // block them.
    QWidget *canvas = driver.control(Control::Canvas);
    // The QWindow overload takes a position in window coordinates, so the canvas point (100, 100)
    // is mapped to the top-level window first.
    const auto clickCanvas = [&] {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          canvas->mapTo(&window, QPoint(100, 100)));
    };
    clickCanvas();
    // One point proves clicks reach the canvas before the box opens.
    QCOMPARE(window.points().size(), 1);

    // Both timers are tied to guard, so any not yet fired when the test ends are dropped and
    // cannot touch a later test.
    QObject guard;
    QString title;
    QPoint openedAt;
    bool okPressed = false;
    int pointsWhileOpen = -1;
    // The test relies on the About click not returning until the box closes, so this zero timer
    // runs inside the box's event loop; with no modal widget nothing is recorded and the checks
    // below fail.
    QTimer::singleShot(0, &guard, [&] {
        QWidget *about = QApplication::activeModalWidget();
        if (!about)
            return;
        title = about->windowTitle();
        openedAt = about->pos();
        clickCanvas();
        // Still 1 proves the box blocked the click.
        pointsWhileOpen = window.points().size();
        // Connected now, since the box and its Ok button exist only while it is open.
        connect(WindowDriver::control<QPushButton>(*about, Control::AboutOkButton), &QPushButton::clicked,
                &guard, [&] { okPressed = true; });
        // Return reaches the default Ok button, whose clicked signal sets okPressed.
        QTest::keyClick(about, Qt::Key_Return);
    });
    // Should Enter fail to close the box, the test goes on, and fails.
    QTimer::singleShot(5000, &guard, [] {
        if (QWidget *about = QApplication::activeModalWidget())
            about->close();
    });
    driver.click(Control::AboutButton);

    QCOMPARE(title, QStringLiteral("A propos de Corvelin"));
    const QRect screen = window.screen()->geometry();
    // Centred for a 229 x 228 box: a 1920 x 1080 screen at the origin gives (845, 426), the halves
    // rounded down.
    QCOMPARE(openedAt, QPoint(screen.x() + (screen.width() - 229) / 2,
                              screen.y() + (screen.height() - 228) / 2));
    QCOMPARE(pointsWhileOpen, 1);
    QVERIFY(okPressed);
    QVERIFY(!QApplication::activeModalWidget());

    clickCanvas();
    // After the box closes, clicks reach the canvas again.
    QCOMPARE(window.points().size(), 2);
}

void TestAbout::versionRecord()
{
    // apply changes process-wide application properties, which stay set for the tests that run
    // after this one.
    VersionRecord::apply();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Corvelin"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.00"));
    QCOMPARE(QCoreApplication::instance()->property("description").toString(),
             QStringLiteral("Dessin de trajets pour montage Vidéo"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("corvelin"));
}

void TestAbout::desktopEntry()
{
    // The macro is fixed at build time, so the file read is the one in the source tree, not an
    // installed copy.
    const QString path = QStringLiteral(CORVELIN_SOURCE_DIR "/resources/corvelin.desktop");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Each expected line must appear whole; their order does not matter, but spacing and case do.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The untranslated Comment is English, as desktop entries want it; the French one
    // is VersionRecord's description with "vidéo" in lower case.
    for (const QString &line : {QStringLiteral("Name=Corvelin"),
                                QStringLiteral("Comment=Route drawing on a map for video editing"),
                                QStringLiteral("Comment[fr]=Dessin de trajets pour montage vidéo"),
                                QStringLiteral("Exec=corvelin %f"), QStringLiteral("Icon=corvelin"),
                                QStringLiteral("MimeType=application/x-corvelin-trajet;")})
        QVERIFY2(lines.contains(line), qPrintable(line));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (scripts/setup.sh installs it)");
    QProcess check;
    check.start(validator, {path});
    // waitForFinished waits 30 seconds by default.
    QVERIFY(check.waitForFinished());
    QCOMPARE(check.exitCode(), 0);
    // readAll reads standard output only, so any message the validator prints there fails the test
    // even with exit code 0.
    QCOMPARE(check.readAll(), QByteArray());
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
