/*
 * Drives the main window through WindowDriver to test the pen width field and the line colour
 * swatch. Text typed in the field becomes a pen width. Two clicks draw a segment whose thickness
 * and colour are measured on the canvas image, and that image must equal the route replayed from
 * its points. The driver's services answer colour dialogs from a queue and record each title and
 * initial colour. The last test uses the real QtServices instead, closing the modal dialogs from
 * zero-delay timers.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "widgets/Panel3D.h"
#include "widgets/QtServices.h"
#include "route/Route.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

namespace {

const QColor blue(0, 0, 255);
const QColor red(255, 0, 0);
const QColor green(0, 255, 0);

// How many pixels thick the line crossing column x near row y is, its anti-aliased
// edges counted by their share of the pen colour.
double thickness(const QImage &drawn, const QImage &background, const QColor &pen, int x, int y)
{
    double sum = 0;
    // Covers 41 rows, 20 on each side of y, so the line must lie within that band.
    for (int row = y - 20; row <= y + 20; ++row) {
        const int under = qRed(background.pixel(x, row));
        // Compares the red channel only. For a blue pen (red 0), a pixel whose background red is
        // 200 and whose drawn red is 100 counts as 0.5 of a pixel.
        sum += double(under - qRed(drawn.pixel(x, row))) / (under - pen.red());
    }
    return sum;
}

}

class TestSettings : public QObject
{
    Q_OBJECT

public:
    // A French desktop, where "2," and ",5" are numbers: a point must take them as
    // whole widths.
    static void initMain() { qputenv("LC_ALL", "fr_FR.UTF-8"); }

private slots:
    void init();
    void widthField_data();
    void widthField();
    void typingNoNumberPutsFourBack();
    void chosenColourDrawsNextSegments();
    void cancelKeepsColour();
    void colourDialogOpensOnColourWithTitle_data();
    void colourDialogOpensOnColourWithTitle();

private:
    QLineEdit *widthEdit() const { return qobject_cast<QLineEdit *>(m_driver->control(Control::WidthField)); }
    void click(int x, int y) { m_driver->draw({QPoint(x, y)}); }

    // Recreated in init(), so each test function starts from a fresh, newly opened window.
    std::unique_ptr<WindowDriver> m_driver;
};

void TestSettings::init()
{
    m_driver = std::make_unique<WindowDriver>();
    m_driver->open();
}

void TestSettings::widthField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("width");
    QTest::newRow("letters") << "ab" << "4" << 4;
    QTest::newRow("digit and letter") << "3x" << "4" << 4;
    QTest::newRow("emptied") << "" << "4" << 4;
    QTest::newRow("spaces") << "  " << "4" << 4;
    // The field keeps what was typed, but the pen width never goes below 1.
    QTest::newRow("zero") << "0" << "0" << 1;
    QTest::newRow("negative") << "-3" << "-3" << 1;
    // The field holds two characters: "2,5" and "2.5" arrive as "2," and "2.".
    QTest::newRow("decimal comma") << "2,5" << "2," << 2;
    QTest::newRow("decimal point") << "2.5" << "2." << 2;
    QTest::newRow("half, to even") << ",5" << ",5" << 1;
    QTest::newRow("leading space") << " 7" << " 7" << 7;
    QTest::newRow("twelve") << "12" << "12" << 12;
}

void TestSettings::widthField()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(int, width);
    widthEdit()->setText(text);
    QCOMPARE(widthEdit()->text(), field);
    QCOMPARE(m_driver->window().canvas().penWidth(), width);

    // Route points are stored at 15 times the canvas pixels: the click at 380, 40 becomes 5700,
    // 600.
    click(20, 40);
    click(380, 40);
    QCOMPARE(m_driver->window().points().at(1), WindowDriver::point(5700, 600, width, 16711680));
    const QImage &drawn = m_driver->window().canvas().image();
    // Measured at the segment's middle against the canvas picture without the route, so the line
    // width must be within 0.3 px of the pen width.
    QVERIFY(qAbs(thickness(drawn, m_driver->window().canvas().picture(), blue, 200, 40) - width) < 0.3);
    QCOMPARE(WindowDriver::replayed(m_driver->window()), drawn);
}

void TestSettings::typingNoNumberPutsFourBack()
{
    QLineEdit *field = widthEdit();
    field->setText(QStringLiteral("12"));
    field->setFocus();
    // Ctrl+A selects everything, so the "z" replaces it, leaving no number, and the field falls
    // back to 4.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("z"));
    QCOMPARE(field->text(), QStringLiteral("4"));
    QCOMPARE(m_driver->window().canvas().penWidth(), 4);

    QTest::keyClick(field, Qt::Key_End);
    // Deleting the only digit would empty the field, so 4 is put back; a lone "-" after it is
    // refused the same way.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("4"));
    QTest::keyClicks(field, QStringLiteral("-"));
    QCOMPARE(field->text(), QStringLiteral("4"));
}

void TestSettings::chosenColourDrawsNextSegments()
{
    click(20, 40);
    click(200, 40);
    m_driver->services.colorAnswers = {red};
    m_driver->click(Control::ColorSwatch);
    QCOMPARE(m_driver->services.colorTitles, QStringList(QStringLiteral("Couleur du trait")));
    // The dialog opens on the current colour, blue, which is the starting pen colour.
    QCOMPARE(m_driver->services.colorInitials, QList<QColor>({blue}));
    QCOMPARE(qobject_cast<Panel3D *>(m_driver->control(Control::ColorSwatch))->backColor(), red);
    QCOMPARE(m_driver->window().canvas().penColor(), red);

    click(380, 40);
    QCOMPARE(m_driver->window().points().at(1), WindowDriver::point(3000, 600, 4, 16711680));
    QCOMPARE(m_driver->window().points().at(2), WindowDriver::point(5700, 600, 4, 255));
    const QImage &drawn = m_driver->window().canvas().image();
    QCOMPARE(drawn.pixelColor(100, 40), blue);
    QCOMPARE(drawn.pixelColor(300, 40), red);
    const QImage again = WindowDriver::replayed(m_driver->window());
    QCOMPARE(again, drawn);
    QCOMPARE(again.pixelColor(100, 40), blue);
}

void TestSettings::cancelKeepsColour()
{
    auto *swatch = qobject_cast<Panel3D *>(m_driver->control(Control::ColorSwatch));
    m_driver->services.colorAnswers = {green};
    QTest::mouseClick(swatch, Qt::LeftButton);
    QTest::mouseClick(swatch, Qt::LeftButton);   // no answer left: cancelled
    // The second dialog opens on green, showing that the first answer was kept before the cancel.
    QCOMPARE(m_driver->services.colorInitials, QList<QColor>({blue, green}));
    QCOMPARE(swatch->backColor(), green);

    click(20, 40);
    click(380, 40);
    QCOMPARE(m_driver->window().canvas().image().pixelColor(200, 40), green);
}

void TestSettings::colourDialogOpensOnColourWithTitle_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("cancelled") << false << blue;
    QTest::newRow("red chosen") << true << red;
}

void TestSettings::colourDialogOpensOnColourWithTitle()
{
    QFETCH(bool, accept);
    QFETCH(QColor, expected);
    QtServices services;
    // The timers below use guard as their context, so their lambdas are dropped if guard goes
    // before they fire.
    QObject guard;

    // The Open dialog comes first, as when a map was loaded before: it must leave
    // nothing behind that the colour dialog would pick up.
    QTimer::singleShot(0, &guard, [] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    QCOMPARE(services.openFileName({QStringLiteral("Ouvrir"), QString(), QString(),
                                    QStringLiteral("Image (*.bmp) |*.bmp"), QDir::tempPath()}),
             QString());

    QString title;
    QColor opened;
    QTimer::singleShot(0, &guard, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        // With no colour dialog open, title stays empty and the check on the title fails.
        if (!dialog)
            return;
        title = dialog->windowTitle();
        opened = dialog->currentColor();
        if (accept) {
            dialog->setCurrentColor(red);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    // A cancelled dialog gives back the initial colour, blue; an accepted one gives the colour set
    // in it.
    QCOMPARE(services.chooseColor(blue, QStringLiteral("Couleur du trait")), expected);
    QCOMPARE(title, QStringLiteral("Couleur du trait"));
    QCOMPARE(opened, blue);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
