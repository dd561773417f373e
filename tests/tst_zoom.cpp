/*
 * Checks CanvasView zooming against a picture whose pixels encode their own coordinates, so a
 * grabbed screen pixel or a reported click names the picture pixel it shows. Scrolled puts the
 * view in a borderless 160 × 120 scroll area and delivers wheel events to whichever widget lies
 * under a viewport point. Data-driven cases trace clicks, Ctrl+wheel anchoring, zoom bounds,
 * fitting and decorations through it. The last cases drive the whole window through WindowDriver
 * and read the zoom label after keys, loading a map or opening a route file.
 */
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "widgets/CanvasView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Every pixel says where it is: red x, green y.
QImage coordinates(int width, int height)
{
    // qRgb keeps only the low eight bits of each channel, so a colour names its pixel only while
    // both coordinates stay under 256, as in the default 240 × 180.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    }
    return image;
}

// A canvas shown as the window shows it, in a scroll area, whose visible part stays
// 160 x 120: its scroll bars are hidden, though they still scroll.
class Scrolled
{
public:
    // The default picture is larger than the visible part, so at 100 % both directions scroll.
    explicit Scrolled(const QSize &picture = QSize(240, 180))
        : canvas(coordinates(picture.width(), picture.height()))
        , view(new CanvasView(canvas))
    {
        // With no frame and no scroll bars, the viewport, which is the room CanvasView fits into,
        // is exactly the 160 × 120 the area is resized to.
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(160, 120);
        // setWidget reparents the view into the viewport, and CanvasView's parent-change handling
        // then installs its wheel filter there.
        area.setWidget(view);
        area.show();
    }

    QPoint scroll() const
    {
        return QPoint(area.horizontalScrollBar()->value(), area.verticalScrollBar()->value());
    }
    void scrollTo(const QPoint &to)
    {
        area.horizontalScrollBar()->setValue(to.x());
        area.verticalScrollBar()->setValue(to.y());
    }
    // The picture point under a point of the visible part.
    QPointF pictureAt(const QPoint &inViewport) const
    {
        // Mapping from the viewport to the view absorbs the scroll, then toPicture divides by the
        // zoom.
        return view->toPicture(view->mapFrom(area.viewport(), QPointF(inViewport)));
    }
    // A wheel turned by notches over a point of the visible part, sent to the widget
    // under it; whether it took it.
    bool wheel(const QPoint &inViewport, int notches, Qt::KeyboardModifiers modifiers)
    {
        // Any child of the viewport at that point is taken to be the view; otherwise the empty
        // room beside a small picture gets the event, which the view sees only through its filter.
        QWidget *under = area.viewport()->childAt(inViewport) ? static_cast<QWidget *>(view) : area.viewport();
        const QPointF at = under->mapFrom(area.viewport(), QPointF(inViewport));
        // 120 eighths of a degree per notch, vertical only, with no pixel delta.
        QWheelEvent event(at, under->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &event);
        // Without Ctrl the view leaves a wheel ignored, so false means it was left to scrolling.
        return event.isAccepted();
    }

    Canvas canvas;
    QScrollArea area;
    CanvasView *view;
};

QString zoomText(const WindowDriver &driver)
{
    return qobject_cast<QLabel *>(driver.control(Control::ZoomLabel))->text();
}

}

class TestZoom : public QObject
{
    Q_OBJECT

private slots:
    void clickLandsOnThePixelUnderThePointer_data();
    void clickLandsOnThePixelUnderThePointer();
    void ctrlWheelZoomsAroundThePointer_data();
    void ctrlWheelZoomsAroundThePointer();
    void wheelWithoutCtrlIsLeftToScrolling();
    void boundsAndFit_data();
    void boundsAndFit();
    void decorationAndZoomLeaveTheCanvasAlone();
    void keysZoomAndTheLineShowsIt_data();
    void keysZoomAndTheLineShowsIt();
    void fitKeyShowsTheWholePicture();
    void imageComesBackToActualSize();
    void openedRouteShowsWhole_data();
    void openedRouteShowsWhole();
};

void TestZoom::clickLandsOnThePixelUnderThePointer_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("pixel");
    // Columns are zoom, scroll, pointer in the viewport and expected pixel. At 200 %, (100, 50)
    // plus scroll (37, 11) is view point (137, 61); centres 137.5 / 2 and 61.5 / 2 floor to (68,
    // 30).
    QTest::newRow("100 %") << 1.0 << QPoint(30, 20) << QPoint(10, 15) << QPoint(40, 35);
    QTest::newRow("200 %") << 2.0 << QPoint(37, 11) << QPoint(100, 50) << QPoint(68, 30);
    // Screen row 86 of the view shows picture row 69 (86.5 / 1.25 = 69.2), not 68.
    QTest::newRow("125 %") << 1.25 << QPoint(51, 17) << QPoint(33, 69) << QPoint(67, 69);
    // Row 87 is centred on the boundary of picture rows 69 and 70 (87.5 / 1.25 = 70).
    QTest::newRow("125 %, on a boundary") << 1.25 << QPoint(51, 17) << QPoint(33, 70) << QPoint(67, 70);
    // 1007.5 / 16 and 2100.5 / 16 floor to (62, 131).
    QTest::newRow("1600 %") << 16.0 << QPoint(1000, 2000) << QPoint(7, 100) << QPoint(62, 131);
    // The 120 × 90 view fits without scrolling; 33.5 / 0.5 and 20.5 / 0.5 give (67, 41).
    QTest::newRow("50 %") << 0.5 << QPoint(0, 0) << QPoint(33, 20) << QPoint(67, 41);
    // The view is 72 × 54, so (71, 53) is its last screen pixel; 71.5 / 0.3 and 53.5 / 0.3 floor
    // to (238, 178).
    QTest::newRow("30 %, last pixel") << 0.3 << QPoint(0, 0) << QPoint(71, 53) << QPoint(238, 178);
}

void TestZoom::clickLandsOnThePixelUnderThePointer()
{
    QFETCH(double, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(QPoint, at);
    QFETCH(QPoint, pixel);
    Scrolled shown;
    // Zooming rescrolls around the visible centre, so the scroll is set only afterwards.
    shown.view->setZoom(zoom);
    shown.scrollTo(scroll);
    QCOMPARE(shown.view->zoom(), zoom);
    QCOMPARE(shown.scroll(), scroll);

    QSignalSpy down(shown.view, &CanvasView::mouseDown);
    QTest::mouseClick(shown.view, Qt::LeftButton, {}, shown.view->mapFrom(shown.area.viewport(), at));
    QCOMPARE(down.count(), 1);
    // mouseDown's third argument is the pixel in twips, 15 per picture pixel.
    QCOMPARE(down.at(0).at(2).toPointF(), QPointF(pixel * 15));
    // From 100 % up the screen shows that very pixel there, sharp.
    if (zoom >= 1) {
        const QImage screen = shown.area.viewport()->grab().toImage();
        // enlarged paints each screen pixel from the picture pixel under its centre, the same rule
        // pixelAt applies to the click.
        QCOMPARE(screen.pixel(at), qRgb(pixel.x(), pixel.y(), 77));
    }
}

void TestZoom::ctrlWheelZoomsAroundThePointer_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("notches");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("pointStays");
    QTest::newRow("in") << 1.0 << QPoint(50, 40) << 1 << 1.25 << true;
    QTest::newRow("out") << 1.0 << QPoint(50, 40) << -1 << 0.8 << true;
    // Two notches from 2 give 2 × 1.25² = 3.125.
    QTest::newRow("two notches in") << 2.0 << QPoint(150, 10) << 2 << 3.125 << true;
    // Beside a picture smaller than the visible part, where nothing can scroll.
    QTest::newRow("beside the picture") << 0.5 << QPoint(150, 100) << 1 << 0.625 << false;
}

void TestZoom::ctrlWheelZoomsAroundThePointer()
{
    QFETCH(double, from);
    QFETCH(QPoint, at);
    QFETCH(int, notches);
    QFETCH(double, zoom);
    QFETCH(bool, pointStays);
    Scrolled shown;
    shown.view->setZoom(from);
    shown.scrollTo(QPoint(40, 30));
    const QPointF before = shown.pictureAt(at);
    QSignalSpy changed(shown.view, &CanvasView::zoomChanged);
    // Accepted even beside the picture, where the view's filter on the viewport does the zooming.
    QVERIFY(shown.wheel(at, notches, Qt::ControlModifier));
    QCOMPARE(shown.view->zoom(), zoom);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toDouble(), zoom);
    if (pointStays) {
        // Scrolling goes by whole screen pixels: half of one at most.
        const QPointF moved = (shown.pictureAt(at) - before) * zoom;
        QVERIFY2(qAbs(moved.x()) <= 0.5 + 1e-9 && qAbs(moved.y()) <= 0.5 + 1e-9,
                 qPrintable(QStringLiteral("moved by %1, %2").arg(moved.x()).arg(moved.y())));
    }
}

void TestZoom::wheelWithoutCtrlIsLeftToScrolling()
{
    // Left to the scroll area around, on the picture and beside it.
    Scrolled shown;
    QVERIFY(!shown.wheel(QPoint(50, 40), -1, Qt::NoModifier));
    shown.view->setZoom(0.5);
    // At 50 % this point lies beside the 120 × 90 view, on the viewport.
    QVERIFY(!shown.wheel(QPoint(150, 100), -1, Qt::NoModifier));
    QCOMPARE(shown.view->zoom(), 0.5);
}

void TestZoom::boundsAndFit_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("fit");
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<double>("smallest");
    // Fit is the smaller of room over picture on each side, here 2/3; the lower bound is min(1/16,
    // fit).
    QTest::newRow("larger than the view") << QSize(240, 180) << 2.0 / 3 << QSize(160, 120) << 1.0 / 16;
    // 160 / 4000 = 0.04 beats 120 / 100 = 1.2; that fit is under 1/16 and becomes the lower bound,
    // and the height is lround(4) = 4.
    QTest::newRow("long, fitted below 1/16") << QSize(4000, 100) << 0.04 << QSize(160, 4) << 0.04;
    // min(160 / 20, 120 / 10) = 8, under the upper bound of 16.
    QTest::newRow("tiny") << QSize(20, 10) << 8.0 << QSize(160, 80) << 1.0 / 16;
}

void TestZoom::boundsAndFit()
{
    QFETCH(QSize, picture);
    QFETCH(double, fit);
    QFETCH(QSize, fitted);
    QFETCH(double, smallest);
    Scrolled shown(picture);
    shown.view->fitToView();
    QCOMPARE(shown.view->zoom(), fit);
    QCOMPARE(shown.view->size(), fitted);
    QCOMPARE(shown.scroll(), QPoint(0, 0));

    // Forty steps of 1.25 span a factor above 7000, enough to reach either bound from any fit
    // here.
    for (int i = 0; i < 40; ++i)
        shown.view->zoomOut();
    QCOMPARE(shown.view->zoom(), smallest);
    for (int i = 0; i < 40; ++i)
        shown.view->zoomIn();
    QCOMPARE(shown.view->zoom(), 16.0);
    QCOMPARE(shown.view->size(), picture * 16);
    shown.view->setZoom(1000);
    QCOMPARE(shown.view->zoom(), 16.0);
    shown.view->setZoom(0);
    QCOMPARE(shown.view->zoom(), smallest);
    shown.view->showActualSize();
    QCOMPARE(shown.view->zoom(), 1.0);
    QCOMPARE(shown.view->size(), picture);
}

void TestZoom::decorationAndZoomLeaveTheCanvasAlone()
{
    Scrolled shown;
    const QImage before = shown.canvas.image();
    shown.view->setZoom(2);
    shown.scrollTo(QPoint(20, 10));
    // Handles over the picture point (30, 20), drawn where the view shows it.
    shown.view->addDecoration([&shown](QPainter &painter) {
        // At 200 % picture (30, 20) is view (60, 40).
        painter.fillRect(QRectF(shown.view->toView(QPointF(30, 20)), QSizeF(4, 4)), Qt::magenta);
    });
    const QImage screen = shown.area.viewport()->grab().toImage();
    QCOMPARE(screen.pixelColor(60 - 20, 40 - 10), QColor(Qt::magenta));
    // Just past the 4-pixel square: view point (65, 40), whose centre 65.5 / 2, 40.5 / 2 shows
    // picture pixel (32, 20).
    QCOMPARE(screen.pixel(60 - 20 + 5, 40 - 10), qRgb(32, 20, 77));
    for (const double zoom : {0.3, 0.5, 16.0})
        shown.view->setZoom(zoom), shown.area.viewport()->grab();
    QCOMPARE(shown.canvas.image(), before);
}

void TestZoom::keysZoomAndTheLineShowsIt_data()
{
    using Keys = QList<QPair<int, int>>;
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("shown");
    const int ctrl = Qt::ControlModifier;
    const int keypad = Qt::ControlModifier | Qt::KeypadModifier;
    QTest::newRow("nothing pressed") << Keys{} << QStringLiteral("Zoom 100\u00a0%");
    QTest::newRow("Ctrl++") << Keys{{Qt::Key_Plus, ctrl}} << QStringLiteral("Zoom 125\u00a0%");
    QTest::newRow("keypad +") << Keys{{Qt::Key_Plus, keypad}} << QStringLiteral("Zoom 125\u00a0%");
    // Two steps of 1 / 1.25 give 0.64.
    QTest::newRow("Ctrl+- twice") << Keys{{Qt::Key_Minus, ctrl}, {Qt::Key_Minus, ctrl}} << QStringLiteral("Zoom 64\u00a0%");
    QTest::newRow("keypad -") << Keys{{Qt::Key_Minus, keypad}} << QStringLiteral("Zoom 80\u00a0%");
    QTest::newRow("Ctrl+1") << Keys{{Qt::Key_Plus, ctrl}, {Qt::Key_Plus, ctrl}, {Qt::Key_1, ctrl}}
                            << QStringLiteral("Zoom 100\u00a0%");
}

void TestZoom::keysZoomAndTheLineShowsIt()
{
    using Keys = QList<QPair<int, int>>;
    QFETCH(Keys, keys);
    QFETCH(QString, shown);
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    for (const auto &[key, modifiers] : keys)
        QTest::keyClick(&driver.window(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(zoomText(driver), shown);
}

void TestZoom::fitKeyShowsTheWholePicture()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    driver.loadMap();
    auto *area = driver.window().findChild<QScrollArea *>();
    area->resize(200, 100);
    QTest::keyClick(&driver.window(), Qt::Key_0, Qt::ControlModifier);
    // 320 x 240 in 200 x 100.
    QCOMPARE(driver.control(Control::Canvas)->size(), QSize(133, 100));
    // min(200 / 320, 100 / 240) ≈ 0.4167 makes the width lround(133.3) = 133, shown as 42 %.
    QCOMPARE(zoomText(driver), QStringLiteral("Zoom 42\u00a0%"));
}

void TestZoom::imageComesBackToActualSize()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    QTest::keyClick(&driver.window(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(zoomText(driver), QStringLiteral("Zoom 125\u00a0%"));
    driver.loadMap();
    QCOMPARE(zoomText(driver), QStringLiteral("Zoom 100\u00a0%"));
    QCOMPARE(driver.control(Control::Canvas)->size(), QSize(320, 240));
}

void TestZoom::openedRouteShowsWhole_data()
{
    // Each record starts with x and y in twips; the first row gives pixels (1700, 1300) and (1900,
    // 1450), small enough to stay at 100 %.
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("zoom");

    // On a 2000 x 1500 map, in pixels times 15.
    QTest::newRow("small, far from the top-left corner")
            << QStringList{"25500,19500,4,0", "28500,21750,4,0"} << QStringLiteral("Zoom 100\u00a0%");
    QTest::newRow("across the map") << QStringList{"1500,1500,4,0", "15000,12000,4,0", "28500,21000,4,0"}
                                    << QString();
    QTest::newRow("no point") << QStringList{} << QString();
}

void TestZoom::openedRouteShowsWhole()
{
    QFETCH(QStringList, points);
    QFETCH(QString, zoom);
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    QImage map(2000, 1500, QImage::Format_RGB32);
    map.fill(Qt::white);
    // The route names its picture by file name alone, saved in the driver's root.
    QVERIFY(map.save(driver.root() + QStringLiteral("/grande.bmp")));
    const QString path = driver.root() + QStringLiteral("/trajet.trajet");
    const QJsonObject route{{QStringLiteral("format"), QStringLiteral("corvelin-trajet")},
                            {QStringLiteral("version"), 1},
                            {QStringLiteral("picture"), QStringLiteral("grande.bmp")},
                            {QStringLiteral("points"), QJsonArray::fromStringList(points)}};
    WindowDriver::writeFile(path, QJsonDocument(route).toJson());
    driver.openRoute(path);
    QCOMPARE(driver.window().points().size(), points.size());

    auto *area = driver.window().findChild<QScrollArea *>();
    auto *view = static_cast<CanvasView *>(driver.control(Control::Canvas));
    QVERIFY(view->zoom() <= 1);
    if (!zoom.isEmpty())
        QCOMPARE(zoomText(driver), zoom);
    // Every point shows in the visible part.
    const QRect visible = area->viewport()->rect();
    // A null QRectF united with the first point's rectangle yields that rectangle; with no points
    // the whole map must show.
    QRectF shown = points.isEmpty() ? QRectF(0, 0, 2000, 1500) : QRectF();
    for (const QString &record : points) {
        const QStringList fields = record.split(QLatin1Char(','));
        // Twips over 15 give the pixel; each point counts as the 1 × 1 pixel it lands on.
        shown |= QRectF(QPointF(fields[0].toDouble() / 15, fields[1].toDouble() / 15), QSizeF(1, 1));
    }
    const QRectF inViewport(view->mapTo(area->viewport(), view->toView(shown.topLeft())),
                            view->mapTo(area->viewport(), view->toView(shown.bottomRight())));
    // One pixel of slack per side for scroll values rounded to whole pixels.
    QVERIFY2(QRectF(visible).adjusted(-1, -1, 1, 1).contains(inViewport),
             qPrintable(QStringLiteral("%1,%2 %3x%4 at zoom %5")
                                .arg(inViewport.x()).arg(inViewport.y()).arg(inViewport.width())
                                .arg(inViewport.height()).arg(view->zoom())));
}

QTEST_MAIN(TestZoom)
#include "tst_zoom.moc"
