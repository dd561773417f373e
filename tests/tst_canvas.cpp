/*
 * Tests a Canvas that paints pen lines and a single overlay onto a copy of a background picture,
 * and a CanvasView that shows it. `image()` is what has been drawn and `picture()` is the
 * untouched background. `clear`, `removeOverlay` and `takeBackLastLine` must each bring `image()`
 * back to what it would be had the undone drawing never happened. The `changed` signal carries
 * only the rectangle that was repainted. The view's `mouseDown` reports positions at 15 twips per
 * pixel, measured from each pixel's corner.
 */
#include "platform/Canvas.h"
#include "widgets/CanvasView.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds an opaque picture of one flat grey, so any pen colour stands out against every pixel.
QImage grey(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    return image;
}

}

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    void lineUsesPenWidthAndColour();
    void linesCoverWholePixels_data();
    void linesCoverWholePixels();
    void clearKeepsBackground();
    void overlayComesOffWhole();
    void takingBackALineLeavesThePixelsOfNeverDrawingIt();
    void pictureSetsSize();
    void viewReportsWholePixelsInTwips_data();
    void viewReportsWholePixelsInTwips();
};

// With no pen colour or width set, a line must take both from the setters called before it.
void TestCanvas::lineUsesPenWidthAndColour()
{
    Canvas canvas(grey(100, 60));
    canvas.setPenColor(Qt::red);
    canvas.setPenWidth(9);
    QSignalSpy changed(&canvas, &Canvas::changed);
    canvas.line(QPointF(10, 30), QPointF(90, 30));

    const QImage &image = canvas.image();
    QCOMPARE(image.pixelColor(50, 30), QColor(Qt::red));
    QCOMPARE(image.pixelColor(50, 27), QColor(Qt::red));    // 9 px wide: 4 above the centre
    QCOMPARE(image.pixelColor(50, 20), QColor(200, 200, 200));
    QCOMPARE(image.pixelColor(7, 30), QColor(Qt::red));     // round cap reaches past the end
    // The view is told which area changed, pen included, not the whole picture.
    QCOMPARE(changed.count(), 1);
    const QRect area = changed.at(0).at(0).toRect();
    // The rectangle runs from x 6 to 94 and y 26 to 34: the 80 pixels between the clicks, plus the
    // pen's half width of 4.5 on every side, rounded out to whole pixels.
    QVERIFY(area.contains(QRect(6, 26, 89, 9)));
    QVERIFY(area.height() < 60);
    // The background itself is untouched.
    QCOMPARE(canvas.picture().pixelColor(50, 30), QColor(200, 200, 200));
}

void TestCanvas::linesCoverWholePixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<double>("offset");
    // Covers five widths, both directions and whole or half-pixel clicks: 20 rows in all.
    for (int width = 1; width <= 5; ++width) {
        for (bool vertical : {false, true}) {
            // A click at a display scale of 2 can land on half a pixel: the same pixel.
            for (double offset : {0.0, 0.5}) {
                QTest::addRow("width %d %s%s", width, vertical ? "vertical" : "horizontal",
                              offset > 0 ? ", half pixel" : "")
                        << width << vertical << offset;
            }
        }
    }
}

void TestCanvas::linesCoverWholePixels()
{
    QFETCH(int, width);
    QFETCH(bool, vertical);
    QFETCH(double, offset);
    const QColor paper(255, 255, 255);
    QImage white(60, 60, QImage::Format_RGB32);
    white.fill(paper);
    Canvas canvas(white);
    canvas.setPenColor(Qt::red);
    canvas.setPenWidth(width);
    // Swaps the two coordinates for vertical rows, so one check serves both directions.
    const auto at = [vertical](double along, double across) {
        return vertical ? QPointF(across, along) : QPointF(along, across);
    };
    // Adding the offset to both ends only moves the clicks inside the same pixels, so every row
    // expects the same pixels.
    canvas.line(at(10 + offset, 30 + offset), at(50 + offset, 30 + offset));

    // Across the middle of the line: exactly width pixels in the pen's colour, the
    // others untouched. Odd widths centre on the clicked pixel, even ones on its corner.
    QList<int> covered;
    for (int across = 0; across < 60; ++across) {
        const QPointF point = at(30, across);
        // Samples the middle of the line, 20 pixels from either end, where round caps play no
        // part.
        const QColor colour = canvas.image().pixelColor(point.toPoint());
        if (colour == QColor(Qt::red))
            covered << across;
        else
            QVERIFY2(colour == paper, qPrintable(QStringLiteral("%1 at %2").arg(colour.name()).arg(across)));
    }
    // Worked through: width 1 covers 30 only, width 2 covers 29 and 30, width 3 covers 29 to 31,
    // width 4 covers 28 to 31, and width 5 covers 28 to 32.
    const int first = 30 - width / 2;
    QCOMPARE(covered.size(), width);
    QCOMPARE(covered.first(), first);
    QCOMPARE(covered.last(), first + width - 1);
}

void TestCanvas::clearKeepsBackground()
{
    QImage background = grey(40, 40);
    background.setPixelColor(5, 5, Qt::green);
    Canvas canvas(background);
    // A 40 pixel pen across a 40 pixel high picture covers every pixel, the green one included.
    canvas.setPenWidth(40);
    canvas.line(QPointF(0, 20), QPointF(40, 20));
    QVERIFY(canvas.image() != canvas.picture());
    canvas.clear();
    QCOMPARE(canvas.image(), canvas.picture());
    QCOMPARE(canvas.image().pixelColor(5, 5), QColor(Qt::green));

    // Lines here and there, up to the edges, and an overlay: a clear puts all back,
    // again and again.
    for (int round = 0; round < 2; ++round) {
        // The second round uses an even width, so both pixel alignments get cleared.
        canvas.setPenWidth(3 + round);
        canvas.line(QPointF(1, 1), QPointF(12, 6));
        // This line starts in the top-right corner pixel, and its cap runs off two edges.
        canvas.line(QPointF(39.5, 0.5), QPointF(30, 39));
        // The painter fills far beyond the 10 by 10 area, so `clear` must also undo whatever the
        // clipping let through.
        canvas.putOverlay(QRect(15, 15, 10, 10), [](QPainter &painter) { painter.fillRect(0, 0, 40, 40, Qt::blue); });
        QVERIFY(canvas.image() != canvas.picture());
        canvas.clear();
        QCOMPARE(canvas.image(), canvas.picture());
    }
}

void TestCanvas::overlayComesOffWhole()
{
    QImage background(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x)
            background.setPixel(x, y, qRgb(x * 8, y * 12, 90));
    }
    Canvas canvas(background);
    canvas.setPenColor(Qt::red);
    canvas.setPenWidth(3);
    canvas.line(QPointF(2.5, 2.5), QPointF(27.5, 17.5));
    // A detached copy of the drawing with no overlay on it; each overlay is compared against this.
    const QImage drawn = canvas.image().copy();
    QSignalSpy changed(&canvas, &Canvas::changed);

    // Painted beyond its area: clipped to it, the part off the picture dropped.
    const QRect area = canvas.putOverlay(QRect(20, 10, 20, 20), [](QPainter &painter) {
        painter.fillRect(0, 0, 30, 20, Qt::yellow);
    });
    // The requested 20 by 20 area is cut to the 30 by 20 picture, which leaves 10 by 10.
    QCOMPARE(area, QRect(20, 10, 10, 10));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toRect(), area);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Inside the returned area every pixel must be yellow. Outside it every pixel must
            // match the drawing exactly.
            const QRgb expected = area.contains(x, y) ? QColor(Qt::yellow).rgb() : drawn.pixel(x, y);
            QCOMPARE(canvas.image().pixel(x, y), expected);
        }
    }
    // A second overlay takes the first one's place; taking it off leaves the drawings.
    canvas.putOverlay(QRect(0, 0, 5, 5), [](QPainter &painter) { painter.fillRect(0, 0, 5, 5, Qt::cyan); });
    // Takes off the second overlay and returns its area. The first overlay's pixels must be gone
    // as well, because the next line compares against the bare drawing.
    QCOMPARE(canvas.removeOverlay(), QRect(0, 0, 5, 5));
    QCOMPARE(canvas.image(), drawn);
    // With no overlay left, removing one returns an empty rectangle.
    QCOMPARE(canvas.removeOverlay(), QRect());
}

void TestCanvas::takingBackALineLeavesThePixelsOfNeverDrawingIt()
{
    // Random lines of every width, ends anywhere (off the picture too), crossing and
    // joining: the canvas with its last line taken back is byte for byte the canvas
    // that never drew it.
    QRandomGenerator random(13);
    QImage background(90, 70, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y) {
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb(x * 2, y * 3, 120));
    }
    const auto anywhere = [&] {
        // Ends range from -20 to 110 across and -20 to 90 down: beyond all four edges of the 90 by
        // 70 picture.
        return QPointF(random.bounded(130.0) - 20, random.bounded(110.0) - 20);
    };
    for (int round = 0; round < 300; ++round) {
        Canvas taken(background);
        Canvas never(background);
        const int count = 1 + random.bounded(6);
        QPointF from = anywhere();
        for (int i = 0; i < count; ++i) {
            // One step in three jumps anywhere. The other steps move by at most 15 each way, so
            // lines join end to end and often cross.
            const QPointF to = random.bounded(3) == 0
                    ? anywhere() : from + QPointF(random.bounded(30.0) - 15, random.bounded(30.0) - 15);
            const int width = 1 + random.bounded(9);
            const QColor color = QColor::fromRgb(random.generate());
            for (Canvas *canvas : {&taken, &never}) {
                // `never` skips only the final line; every earlier line is drawn on both canvases
                // with the same pen.
                if (canvas == &never && i == count - 1)
                    continue;
                canvas->setPenWidth(width);
                canvas->setPenColor(color);
                canvas->line(from, to);
            }
            from = to;
        }
        // Every fifth round leaves an overlay on. Since `never` has none, the comparison requires
        // taking back the line to leave no trace of the overlay either.
        if (round % 5 == 0)
            taken.putOverlay(QRect(10, 10, 40, 30), [](QPainter &painter) { painter.fillRect(0, 0, 90, 70, Qt::yellow); });
        taken.takeBackLastLine();
        QCOMPARE(taken.lines().size(), size_t(count - 1));
        QVERIFY2(taken.image() == never.image(), qPrintable(QStringLiteral("round %1").arg(round)));
    }
}

void TestCanvas::pictureSetsSize()
{
    Canvas canvas(grey(400, 300));
    CanvasView view(canvas);
    QSignalSpy resized(&canvas, &Canvas::resized);
    // The view built over the old picture must follow the new size. `resized` must fire exactly
    // once.
    canvas.setPicture(grey(640, 480));
    QCOMPARE(canvas.size(), QSize(640, 480));
    QCOMPARE(canvas.image().size(), QSize(640, 480));
    QCOMPARE(view.size(), QSize(640, 480));
    QCOMPARE(resized.count(), 1);
}

void TestCanvas::viewReportsWholePixelsInTwips_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPointF>("twips");
    QTest::newRow("left") << Qt::LeftButton << QPoint(10, 15) << QPointF(150, 225);
    // The bottom-left pixel: row 299 times 15 gives 4485.
    QTest::newRow("right") << Qt::RightButton << QPoint(0, 299) << QPointF(0, 4485);
}

void TestCanvas::viewReportsWholePixelsInTwips()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, pixel);
    QFETCH(QPointF, twips);
    Canvas canvas(grey(400, 300));
    CanvasView view(canvas);
    view.show();
    QSignalSpy down(&view, &CanvasView::mouseDown);
    // Shift is held to show that a modifier does not change the reported position.
    QTest::mousePress(&view, button, Qt::ShiftModifier, pixel);
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), button);
    // Argument 1 of `mouseDown` is not checked here. Argument 2 is the position in twips.
    QCOMPARE(down.at(0).at(2).toPointF(), twips);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
