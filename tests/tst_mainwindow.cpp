/*
 * Drives the main window through WindowDriver and checks what a user meets: the sequence folder
 * and its filtered frame listing, where each control sits, the minimum size, keyboard focus on the
 * colour swatch, captions and field defaults, and the points that clicks on the canvas record and
 * draw. Each test builds its own driver and calls create() or open() before touching the window.
 * The driver's services record the messages and colour dialog titles the window produces, and hand
 * out queued colour answers. Data-driven tests pair a _data function with the slot of the same
 * name.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "widgets/Button3D.h"
#include "widgets/CanvasView.h"
#include "widgets/Panel3D.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// Qt Test runs each private slot below as a test; a slot ending in _data supplies the rows for the
// slot without that suffix.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startUpCreatesSequenceFolder();
    void secondStartListsOlderFrames();
    void prefixChangeRefiltersListing();
    void layout_data();
    void layout();
    void smallestWindowShowsEveryControl();
    void swatchTakesTheKeyboard();
    void captionsAndSettings();
    void clickStoresRecord();
    void segmentsUseTheirOwnPoint();
    void anyButtonAddsPoint_data();
    void anyButtonAddsPoint();
    void quitCloses();
};

void TestMainWindow::startUpCreatesSequenceFolder()
{
    WindowDriver driver;
    // A first start: no sequence folder yet.
    QVERIFY(QDir().rmdir(driver.sequences()));
    QVERIFY(!QFileInfo::exists(driver.sequences()));
    // Creating the window must make the folder again, without any message.
    driver.create();
    QVERIFY(QFileInfo(driver.sequences()).isDir());
    QCOMPARE(driver.window().frameListing().folder(), driver.sequences());
    QCOMPARE(driver.window().frameListing().prefix(), QStringLiteral("Seq"));
    QCOMPARE(driver.window().frameListing().count(), 0);
    QVERIFY(driver.services.messages.isEmpty());
}

void TestMainWindow::secondStartListsOlderFrames()
{
    WindowDriver driver;
    // The names are written out of order and include near misses. As the expected list shows, a
    // different prefix, another extension and a lower-case seq are all dropped, and the two kept
    // names come back sorted.
    for (const char *name : {"Seq0002.bmp", "Seq0001.bmp", "Other0001.bmp", "Seq0001.txt", "seq0003.bmp"})
        WindowDriver::writeFile(driver.frame(QLatin1String(name)));
    driver.create();
    QCOMPARE(driver.window().frameListing().names(),
             QStringList({QStringLiteral("Seq0001.bmp"), QStringLiteral("Seq0002.bmp")}));
    QVERIFY(driver.services.messages.isEmpty());
}

void TestMainWindow::prefixChangeRefiltersListing()
{
    WindowDriver driver;
    for (const char *name : {"Seq0001.bmp", "Vol0001.bmp", "Volcan0001.bmp", "Vol[1]*.bmp"})
        WindowDriver::writeFile(driver.frame(QLatin1String(name)));
    driver.create();
    // The prefix is trimmed, so '  Vol ' matches Vol0001, Volcan0001 and Vol[1]*: three files,
    // leaving out Seq0001.
    driver.setText(Control::PrefixField, QStringLiteral("  Vol "));
    QCOMPARE(driver.window().frameListing().count(), 3);
    // Brackets count as plain characters, so 'Vol[' matches only the one file whose name holds
    // them.
    driver.setText(Control::PrefixField, QStringLiteral("Vol["));
    QCOMPARE(driver.window().frameListing().names(), QStringList(QStringLiteral("Vol[1]*.bmp")));
    // An empty prefix lifts the filter, and all four .bmp files come back.
    driver.setText(Control::PrefixField, QString());
    QCOMPARE(driver.window().frameListing().count(), 4);
}

void TestMainWindow::layout_data()
{
    // Rectangles are given in twips; layout() converts them at 15 twips per pixel.
    QTest::addColumn<Control>("control");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("toolbar") << Control::Toolbar << QRect(0, 0, 12000, 615);
    QTest::newRow("car") << Control::CarPicture << QRect(180, 0, 705, 600);
    QTest::newRow("prefix caption") << Control::PrefixCaption << QRect(1005, 120, 2400, 360);
    QTest::newRow("prefix") << Control::PrefixField << QRect(3405, 135, 1005, 315);
    QTest::newRow("start") << Control::StartField << QRect(5700, 135, 390, 315);
    QTest::newRow("frames") << Control::FramesField << QRect(7200, 135, 495, 315);
    QTest::newRow("width") << Control::WidthField << QRect(9300, 135, 495, 315);
    QTest::newRow("swatch") << Control::ColorSwatch << QRect(10905, 135, 645, 315);
    QTest::newRow("button bar") << Control::ButtonBar << QRect(0, 615, 1005, 7590);
    QTest::newRow("Image") << Control::ImageButton << QRect(100, 90, 795, 390);
    QTest::newRow("Efface") << Control::EraseLabel << QRect(90, 780, 795, 315);
    QTest::newRow("GO") << Control::GoButton << QRect(90, 3240, 795, 390);
    QTest::newRow("about") << Control::AboutButton << QRect(225, 3960, 540, 540);
    QTest::newRow("quit") << Control::QuitButton << QRect(150, 4770, 700, 840);
}

void TestMainWindow::layout()
{
    QFETCH(Control, control);
    QFETCH(QRect, twips);
    WindowDriver driver;
    driver.create();
    QWidget *widget = driver.control(control);
    QVERIFY(widget);
    // Whole pixels at 15 twips each: positions may fall up to one pixel short.
    const QRect expected(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    const QRect actual = widget->geometry();
    // Each value may be one pixel off. For the toolbar row, 0,0,12000,615 expects 0,0,800x41, and
    // a width of 799 or 801 also passes.
    QVERIFY2(qAbs(actual.x() - expected.x()) <= 1 && qAbs(actual.y() - expected.y()) <= 1
                     && qAbs(actual.width() - expected.width()) <= 1
                     && qAbs(actual.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                .arg(QLatin1String(QTest::currentDataTag()))
                                .arg(actual.x())
                                .arg(actual.y())
                                .arg(actual.width())
                                .arg(actual.height())));
}

void TestMainWindow::smallestWindowShowsEveryControl()
{
    WindowDriver driver;
    driver.open();
    MainWindow &window = driver.window();
    // The start size stays; a window made as small as can be still shows every
    // control of the two bars whole, the canvas and the line under it.
    QCOMPARE(window.size(), QSize(800, 547));
    window.resize(640, 400);
    QVERIFY(window.width() > 640 && window.height() > 400);
    QCOMPARE(window.size(), window.minimumSize());
    const QList<QWidget *> bars{driver.control(Control::Toolbar), driver.control(Control::ButtonBar)};
    int controls = 0;
    for (QWidget *bar : bars) {
        for (QWidget *control : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // mapTo gives the control's top-left in window coordinates, so nested controls are
            // tested where they actually show. Each must also lie inside its own bar's geometry.
            const QRect shown(control->mapTo(&window, QPoint(0, 0)), control->size());
            QVERIFY2(window.rect().contains(shown) && bar->geometry().contains(shown),
                     qPrintable(control->objectName()));
            // Each says what it is for.
            QVERIFY2(!control->toolTip().isEmpty(), qPrintable(control->objectName()));
            ++controls;
        }
    }
    // Only direct children are counted, so 25 is the two bars' controls together; adding or
    // removing one changes it.
    QCOMPARE(controls, 25);
    QVERIFY(window.rect().contains(driver.control(Control::ResultLine)->geometry()));
    // A canvas parent of height zero would mean the minimum size squeezed the drawing area out.
    QVERIFY(driver.control(Control::Canvas)->parentWidget()->height() > 0);
}

void TestMainWindow::swatchTakesTheKeyboard()
{
    WindowDriver driver;
    driver.open();
    // Focus and key clicks reach widgets only in the active window, so the test waits for it
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    QWidget *width = driver.control(Control::WidthField);
    width->setFocus();
    // Focus changes arrive through events, hence the QTRY_ polling here and after the Tab.
    QTRY_VERIFY(width->hasFocus());
    QTest::keyClick(width, Qt::Key_Tab);
    QWidget *swatch = driver.control(Control::ColorSwatch);
    QTRY_VERIFY(swatch->hasFocus());
    // The answer is queued before Space opens the colour picker, and the swatch takes it as its
    // back colour.
    driver.services.colorAnswers << QColor(Qt::red);
    QTest::keyClick(swatch, Qt::Key_Space);
    QCOMPARE(driver.services.colorTitles, QStringList{QStringLiteral("Couleur du trait")});
    QCOMPARE(static_cast<Panel3D *>(swatch)->backColor(), QColor(Qt::red));
}

void TestMainWindow::captionsAndSettings()
{
    WindowDriver driver;
    driver.create();
    const MainWindow &window = driver.window();
    QCOMPARE(window.windowTitle(), QStringLiteral("Corvelin"));
    QCOMPARE(window.width(), 800);
    QCOMPARE(window.palette().color(QPalette::Window), QColor(166, 202, 240));
    QVERIFY(!window.windowIcon().isNull());

    const QList<std::pair<Control, QString>> captions = {
        {Control::PrefixCaption, QStringLiteral("Préfixe fichiers générés :")},
        {Control::StartCaption, QStringLiteral("No départ :")},
        {Control::FramesCaption, QStringLiteral("Frames :")},
        {Control::WidthCaption, QStringLiteral("Taille du trait :")},
        {Control::ColorCaption, QStringLiteral("Couleur :")},
    };
    for (const auto &[control, text] : captions)
        QCOMPARE(qobject_cast<Panel3D *>(driver.control(control))->caption(), text);
    const QList<std::pair<Control, QString>> buttons = {
        {Control::ImageButton, QStringLiteral("Image")},
        {Control::EraseLastButton, QStringLiteral("dernier")},
        {Control::EraseAllButton, QStringLiteral("tout")},
        {Control::TestButton, QStringLiteral("Test")},
        {Control::GoButton, QStringLiteral("GO")},
        {Control::QuitButton, QStringLiteral("Quitter")},
    };
    for (const auto &[control, text] : buttons)
        QCOMPARE(qobject_cast<Button3D *>(driver.control(control))->text(), text);
    QCOMPARE(qobject_cast<QLabel *>(driver.control(Control::EraseLabel))->text(), QStringLiteral("Efface"));

    // 32767 is QLineEdit's default maximum, so the prefix keeps it, while the other three fields
    // hold two characters.
    const QList<std::tuple<Control, QString, int>> fields = {
        {Control::PrefixField, QStringLiteral("Seq"), 32767},
        {Control::StartField, QStringLiteral("1"), 2},
        {Control::FramesField, QStringLiteral("1"), 2},
        {Control::WidthField, QStringLiteral("4"), 2},
    };
    for (const auto &[control, text, maxLength] : fields) {
        auto *edit = qobject_cast<QLineEdit *>(driver.control(control));
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->maxLength(), maxLength);
    }
    QCOMPARE(qobject_cast<Panel3D *>(driver.control(Control::ColorSwatch))->backColor(), QColor(0, 0, 255));
    QCOMPARE(window.canvas().size(), QSize(400, 300));
}

void TestMainWindow::clickStoresRecord()
{
    WindowDriver driver;
    driver.open();
    // The record stores the clicked canvas pixel at 15 twips each: 10,15 becomes 150,225, with the
    // width field's default of 4.
    driver.draw({QPoint(10, 15)});
    QCOMPARE(driver.window().points().size(), 1);
    QCOMPARE(driver.window().points().at(0), WindowDriver::point(150, 225, 4, 16711680));
    // The first point leaves no mark.
    QCOMPARE(driver.window().canvas().image(), driver.window().canvas().picture());
}

void TestMainWindow::segmentsUseTheirOwnPoint()
{
    WindowDriver driver;
    driver.open();
    driver.draw({QPoint(20, 250)});
    driver.setText(Control::WidthField, QStringLiteral("12"));
    driver.chooseColor(QColor(255, 0, 0));
    driver.draw({QPoint(380, 250)});

    // The width and colour come from the fields when this click was made, not from the first
    // point: 380,250 times 15 gives 5700,3750, with width 12.
    QCOMPARE(driver.window().points().at(1), WindowDriver::point(5700, 3750, 12, 255));
    const QImage &image = driver.window().canvas().image();
    // The segment runs along y=250 from x=20 to x=380. At 12 pixels wide it covers y=245 but not
    // y=240, where the canvas still shows the picture.
    QCOMPARE(image.pixelColor(200, 250), QColor(Qt::red));
    QCOMPARE(image.pixelColor(200, 245), QColor(Qt::red));   // 12 px wide
    QCOMPARE(image.pixelColor(200, 240), driver.window().canvas().picture().pixelColor(200, 240));
}

void TestMainWindow::anyButtonAddsPoint_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("shift");
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
    // Right and middle buttons, with or without Ctrl, must each add a point just as a left click
    // does.
    QTest::newRow("middle with ctrl") << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void TestMainWindow::anyButtonAddsPoint()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, shift);
    WindowDriver driver;
    driver.open();
    QTest::mouseClick(driver.control(Control::Canvas), button, shift, QPoint(1, 2));
    // 1,2 at 15 twips a pixel gives 15,30.
    QCOMPARE(driver.window().points().at(0), WindowDriver::point(15, 30, 4, 16711680));
}

void TestMainWindow::quitCloses()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(driver.window().isVisible());
    // Quitting hides the window; only its visibility is checked.
    driver.click(Control::QuitButton);
    QVERIFY(!driver.window().isVisible());
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
