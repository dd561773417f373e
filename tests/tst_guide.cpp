/*
 * Checks the guide window against its Markdown source and against the places that open it. Each
 * test opens the main window through WindowDriver. It then either opens the guide with
 * GuideWindow::open, or presses F1 in some window and finds the shown guide by scanning every
 * widget. verifyShownAt is the shared check: it asks the guide which part it shows, finds that
 * part's anchor in the browser's layout, and requires the vertical scroll bar to rest on that
 * heading. Links meant for the desktop are caught by a local handler registered for https, so none
 * reach a real browser.
 */
#include "WindowDriver.h"
#include "app/AnimationDialog.h"
#include "app/GeorefDialog.h"
#include "app/GuideWindow.h"
#include "app/LegsWindow.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Where F1 is pressed.
enum class Place { Window, Editing, PlacingDialog, WindowWhilePlacing, Animation, Camera, Preview, Legs };

// Scans every widget of the application and returns the first visible GuideWindow. A hidden guide
// counts as none, which lets a test assert that F1 has not opened one yet.
GuideWindow *shownGuide()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *guide = qobject_cast<GuideWindow *>(widget); guide && guide->isVisible())
            return guide;
    }
    return nullptr;
}

// The top of the heading that carries part, in the guide's text; -1 when none does.
int headingTop(const QTextBrowser &browser, const QString &part)
{
    // Walks block by block and then fragment by fragment, because an anchor name sits on a
    // fragment's character format, not on the block. The block's bounding rectangle then gives its
    // top in document coordinates, the same units as the scroll bar's value.
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(part))
                return int(browser.document()->documentLayout()->blockBoundingRect(block).top());
        }
    }
    return -1;
}

// The guide shows part at the top of its text, or as near as its end lets it.
void verifyShownAt(const GuideWindow &guide, const QString &part)
{
    QCOMPARE(guide.part(), part);
    const int top = headingTop(*guide.browser(), part);
    // A missing anchor (-1) and a heading at the very top (0) both fail here, so every part
    // checked must lie below the start of the text.
    QVERIFY2(top > 0, qPrintable(part));
    const QScrollBar *bar = guide.browser()->verticalScrollBar();
    // Near the end the browser cannot scroll any further, so the expected value is clamped: a
    // heading at 5000 with a maximum of 3000 must leave the bar at 3000.
    QVERIFY2(bar->value() == std::min(top, bar->maximum()),
             qPrintable(QStringLiteral("%1: scrolled to %2, heading at %3").arg(part).arg(bar->value()).arg(top)));
}

// Shows the window, asks for focus and waits until it is active, so that a following key click
// reaches this window and not the one that held focus before.
void activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

}

// Receives the links the guide hands to the desktop.
class DesktopLinks : public QObject
{
    Q_OBJECT

public:
    // Every link handed over, in order, so a test can compare the whole list at once.
    QList<QUrl> opened;

public slots:
    // Reached by name through QDesktopServices::setUrlHandler, so renaming this slot stops links
    // from arriving without any compile error.
    void open(const QUrl &link) { opened << link; }
};

class TestGuide : public QObject
{
    Q_OBJECT

private slots:
    void showsEveryPictureOfTheGuide();
    void everyPartTheWindowsOpenIsInTheGuide();
    void f1OpensThePartThatFits_data();
    void f1OpensThePartThatFits();
    void outlivesTheModalDialogItWasOpenedOver();
    void linksMoveWithinTheGuideOrGoToTheDesktop();
};

void TestGuide::showsEveryPictureOfTheGuide()
{
    WindowDriver driver;
    driver.open();
    const GuideWindow *guide = GuideWindow::open(&driver.window(), GuideWindow::windowPart);
    // Pictures in the source are counted as '![' markers, so each image written in Markdown must
    // become exactly one image fragment in the rendered text.
    QFile source(QStringLiteral(":/guide/guide.md"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const qsizetype written = source.readAll().count("![");
    QTextDocument *document = guide->browser()->document();
    QStringList shown;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextImageFormat format = fragment.fragment().charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            // The resource may come back either as raw bytes or as an already decoded image, so
            // both forms are turned into a QImage before the load is checked.
            const QVariant data = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
            const QImage picture = data.userType() == QMetaType::QByteArray ? QImage::fromData(data.toByteArray())
                                                                          : data.value<QImage>();
            // A null picture means the name in the text points at nothing loaded. The name is
            // printed so the failing picture can be found.
            QVERIFY2(!picture.isNull(), qPrintable(format.name()));
            // An animation shows where it comes to, not its first frame.
            if (format.name().endsWith(QLatin1String(".gif")))
                QVERIFY(picture.convertToFormat(QImage::Format_RGB32)
                        != QImage(QStringLiteral(":/guide/") + format.name()).convertToFormat(QImage::Format_RGB32));
            // None wider than the text, which would scroll sideways for it.
            QVERIFY(format.width() > 0 ? format.width() < guide->browser()->viewport()->width()
                                       : picture.width() < guide->browser()->viewport()->width());
            shown << format.name();
        }
    }
    // A floor of five keeps a source that failed to read, or holds no pictures, from passing the
    // count comparison with zero on both sides.
    QVERIFY(written >= 5);
    QCOMPARE(shown.size(), written);
    QVERIFY(shown.contains(QStringLiteral("animation.png")));
    QVERIFY(shown.contains(QStringLiteral("smooth-car.gif")));
}

void TestGuide::everyPartTheWindowsOpenIsInTheGuide()
{
    WindowDriver driver;
    driver.open();
    const QStringList parts = GuideWindow::open(&driver.window(), GuideWindow::windowPart)->parts();
    // Every anchor written in the guide names its heading, once.
    QFile source(QStringLiteral(":/guide/guide.md"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // Captures the id of each empty HTML anchor in source order, so the comparison below also
    // requires the guide to list its parts in that same order.
    static const QRegularExpression anchor(QStringLiteral("<a id=\"([^\"]+)\"></a>"));
    QStringList written;
    for (const QRegularExpressionMatch &match : anchor.globalMatch(QString::fromUtf8(source.readAll())))
        written << match.captured(1);
    // A floor of ten keeps an unread source from matching an empty part list.
    QVERIFY(written.size() >= 10);
    QCOMPARE(parts, written);
    // Each part that some window opens with F1 must exist in the guide, or F1 there would lead
    // nowhere.
    for (const QString &part : {GuideWindow::windowPart, GuideWindow::editingPart, GuideWindow::animationPart,
                                GuideWindow::cameraPart, GuideWindow::mapPart, GuideWindow::journeyPart})
        QVERIFY2(parts.contains(part), qPrintable(part));
}

void TestGuide::f1OpensThePartThatFits_data()
{
    // Each row pairs the place where F1 is pressed with the part the guide must show. The main
    // window while the map is being placed leads to the map part, not the window part.
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("part");
    QTest::newRow("main window") << Place::Window << GuideWindow::windowPart;
    QTest::newRow("editing the route") << Place::Editing << GuideWindow::editingPart;
    QTest::newRow("placing the map") << Place::PlacingDialog << GuideWindow::mapPart;
    QTest::newRow("main window while placing") << Place::WindowWhilePlacing << GuideWindow::mapPart;
    QTest::newRow("animation dialog") << Place::Animation << GuideWindow::animationPart;
    QTest::newRow("camera group") << Place::Camera << GuideWindow::cameraPart;
    QTest::newRow("camera's preview") << Place::Preview << GuideWindow::cameraPart;
    QTest::newRow("legs") << Place::Legs << GuideWindow::journeyPart;
}

void TestGuide::f1OpensThePartThatFits()
{
    QFETCH(Place, place);
    QFETCH(QString, part);
    WindowDriver driver;
    driver.open();
    // The main window takes the F1 press unless one of the cases below names another window.
    QWidget *pressedIn = &driver.window();
    std::unique_ptr<AnimationDialog> animation;
    switch (place) {
    case Place::Window:
        break;
    case Place::Editing:
        driver.click(Control::EditButton);
        break;
    case Place::PlacingDialog:
    case Place::WindowWhilePlacing:
        // The Place button brings up a GeorefDialog as a child of the main window. The
        // window-while-placing row keeps F1 on the main window, so the mode is checked from both
        // windows.
        driver.click(Control::PlaceButton);
        if (place == Place::PlacingDialog)
            pressedIn = driver.window().findChild<GeorefDialog *>();
        break;
    case Place::Animation:
    case Place::Camera:
        // The unique_ptr is declared after the driver, so the dialog is destroyed first, before
        // the main window it belongs to.
        animation = std::make_unique<AnimationDialog>(AnimationOptions(), AnimationDialog::Times::None, &driver.window());
        pressedIn = animation.get();
        break;
    case Place::Preview:
        // No click comes first, so the preview window must already be a child of the main window
        // once it is open, or the QVERIFY below fails.
        pressedIn = driver.window().findChild<PreviewWindow *>();
        break;
    case Place::Legs:
        driver.click(Control::LegsButton);
        pressedIn = driver.window().findChild<LegsWindow *>();
        break;
    }
    QVERIFY(pressedIn);
    activate(*pressedIn);
    // Camera differs from Animation only in focus: with the camera size choice focused, F1 in the
    // same dialog must pick the camera part.
    if (place == Place::Camera)
        WindowDriver::control(*animation, Control::CameraSizeChoice)->setFocus();
    // No guide may be visible before the key is pressed, or shownGuide could find a stale one.
    QVERIFY(!shownGuide());
    QTest::keyClick(pressedIn, Qt::Key_F1);
    const GuideWindow *guide = shownGuide();
    QVERIFY(guide);
    verifyShownAt(*guide, part);
}

void TestGuide::outlivesTheModalDialogItWasOpenedOver()
{
    WindowDriver driver;
    driver.open();
    AnimationDialog dialog(AnimationOptions(), AnimationDialog::Times::None, &driver.window());
    // Modal, so while it runs only windows parented to the dialog take input.
    dialog.setModal(true);
    activate(dialog);
    QTest::keyClick(&dialog, Qt::Key_F1);
    GuideWindow *guide = shownGuide();
    QVERIFY(guide);
    // Over a modal dialog, only a window of the dialog's own takes input.
    QCOMPARE(guide->parentWidget(), &dialog);
    // Closing the dialog must not take the guide with it. The guide stays the visible one, moves
    // under the main window and still shows the animation part.
    dialog.accept();
    QCOMPARE(shownGuide(), guide);
    QCOMPARE(guide->parentWidget(), &driver.window());
    verifyShownAt(*guide, GuideWindow::animationPart);
}

void TestGuide::linksMoveWithinTheGuideOrGoToTheDesktop()
{
    DesktopLinks desktop;
    // Every https link that anchorClicked hands on goes to DesktopLinks::open instead of a
    // browser. The handler is removed at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &desktop, "open");
    WindowDriver driver;
    driver.open();
    GuideWindow *guide = GuideWindow::open(&driver.window(), GuideWindow::windowPart);
    // A link that is only a fragment scrolls the same guide to that anchor.
    emit guide->browser()->anchorClicked(QUrl(QStringLiteral("#reprise")));
    verifyShownAt(*guide, QStringLiteral("reprise"));
    const QUrl web(QStringLiteral("https://www.openstreetmap.org/"));
    emit guide->browser()->anchorClicked(web);
    QCOMPARE(desktop.opened, QList<QUrl>{web});
    verifyShownAt(*guide, QStringLiteral("reprise"));
    // The browser's source stays empty, showing that neither link made it navigate away from the
    // text it was given.
    QCOMPARE(guide->browser()->source(), QUrl());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
