/*
 * Checks the place names (RouteLabel) a RouteDocument keeps. Each edit to points or legs must
 * carry the names along with their points as a single history change that undoes and redoes,
 * setLabel sets, replaces or removes the one name of a point, and the recovery file stores the
 * names. Through WindowDriver, the point menu and a double click open PlaceNameDialog, whose
 * result is drawn on the canvas. The last test checks that the canvas puts an automatic name
 * inside the area FrameLabels gives the frames. journey builds the route, the Change helpers edit
 * it as the editor does, and places turns names into strings that can be compared.
 */
#include "ScriptedServices.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "app/PlaceNameDialog.h"
#include "app/RouteDocument.h"
#include "platform/Canvas.h"
#include "route/RouteEdit.h"
#include "sequence/FrameLabels.h"
#include "sequence/FramePlan.h"
#include "sequence/LabelSide.h"
#include "widgets/CanvasView.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

using Change = std::function<void(RouteDocument &)>;

// Three legs: two points, three points, two points.
RouteFile journey()
{
    RouteFile route;
    // Point i belongs to leg legOf[i], and points count from 0 within each leg. So index 2 is leg
    // 1 point 0, index 4 is leg 1 point 2 and index 5 is leg 2 point 0.
    const QList<int> legOf{0, 0, 1, 1, 1, 2, 2};
    for (qsizetype i = 0; i < legOf.size(); ++i) {
        // The points sit 300 twips apart along one line, so no two share a position.
        RoutePoint point = RoutePoint::atTwips(QPoint(300 * (i + 1), 600), 4, Qt::blue);
        point.leg = legOf[i];
        point.pieceStart = false;
        route.points << point;
    }
    route.legs = {RouteLeg(), RouteLeg(), RouteLeg()};
    return route;
}

RouteLabel named(int leg, int point, const QString &text)
{
    RouteLabel label;
    label.leg = leg;
    label.point = point;
    label.text = text;
    return label;
}

// Where each name stands: "leg/point text".
QStringList places(const QList<RouteLabel> &labels)
{
    QStringList shown;
    for (const RouteLabel &label : labels)
        shown << QStringLiteral("%1/%2 %3").arg(label.leg).arg(label.point).arg(label.text);
    return shown;
}

// A point's edit as the editor makes it.
Change deleting(int index)
{
    // Each Change first edits the point list, then records a RouteEdit built from the list as it
    // now stands plus what was removed or where it was before.
    return [index](RouteDocument &document) {
        const RoutePoint removed = document.points().at(index);
        document.points().removeAt(index);
        document.record(RouteEdit::deleted(document.points(), index, removed));
    };
}

Change inserting(int index)
{
    return [index](RouteDocument &document) {
        RoutePoint point = document.points().at(index);
        // The copy is shifted by 5, so the inserted point does not sit on the point it copies.
        point.position += QPointF(5, 5);
        document.points().insert(index, point);
        document.record(RouteEdit::inserted(document.points(), index));
    };
}

Change moving(int index)
{
    return [index](RouteDocument &document) {
        const RoutePoint before = document.points().at(index);
        document.points()[index].position += QPointF(0, 30);
        document.record(RouteEdit::moved(document.points(), index, before));
    };
}

// The dialog « Nommer le lieu » open over the view; those closed before go later.
PlaceNameDialog *openDialog(const QWidget *view)
{
    // Dialogs closed earlier stay as hidden children of the view, so only a visible one is
    // returned.
    for (PlaceNameDialog *dialog : view->findChildren<PlaceNameDialog *>(QStringLiteral("PlaceNameDialog"))) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}

// Registered so the Change functions can travel in QTest data columns.
Q_DECLARE_METATYPE(Change)

// The names of places in the route in hand: one change of the history each, following
// their points through every edit and going with them; and the window that names them.
class TestPlaceNames : public QObject
{
    Q_OBJECT

private slots:
    void namesFollowTheirPoints_data();
    void namesFollowTheirPoints();
    void namingIsOneChange();
    void recoveryKeepsTheNames();
    void pointMenuNamesAPlace();
    void doubleClickNamesAPlace();
    void canvasPlacesAutoNamesAsFramesDo();
};

void TestPlaceNames::namesFollowTheirPoints_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QStringList>("after");

    // Named: the first leg's last point, the second leg's first and last, the third's first.
    QTest::newRow("named point deleted") << deleting(2) << QStringList{"0/1 Morlaix", "1/1 Quimper", "2/0 Vannes"};
    QTest::newRow("point before a name deleted")
            << deleting(3) << QStringList{"0/1 Morlaix", "1/0 Brest", "1/1 Quimper", "2/0 Vannes"};
    QTest::newRow("point inserted before names")
            << inserting(3) << QStringList{"0/1 Morlaix", "1/0 Brest", "1/3 Quimper", "2/0 Vannes"};
    QTest::newRow("named point moved")
            << moving(4) << QStringList{"0/1 Morlaix", "1/0 Brest", "1/2 Quimper", "2/0 Vannes"};
    // The last point is leg 2 point 1, which is unnamed, so the names are unchanged.
    QTest::newRow("last point taken") << Change([](RouteDocument &document) {
        const RoutePoint last = document.points().takeLast();
        document.record(RouteEdit::takenLast(document.points(), last));
    }) << QStringList{"0/1 Morlaix", "1/0 Brest", "1/2 Quimper", "2/0 Vannes"};
    QTest::newRow("all cleared") << Change([](RouteDocument &document) {
        const QList<RoutePoint> all = document.points();
        document.points().clear();
        document.recordCleared(RouteEdit::cleared(document.points(), all));
    }) << QStringList{};
    // Removing leg 1 drops Brest and Quimper, and Vannes is renumbered from leg 2 to leg 1.
    QTest::newRow("leg removed") << Change([](RouteDocument &document) { document.removeLeg(1); })
                                 << QStringList{"0/1 Morlaix", "1/0 Vannes"};
    // Swapping legs 1 and 2 gives each name its point's new leg number while the list keeps its
    // order.
    QTest::newRow("legs swapped") << Change([](RouteDocument &document) { document.swapLegs(1, 2); })
                                  << QStringList{"0/1 Morlaix", "2/0 Brest", "2/2 Quimper", "1/0 Vannes"};
    // Adding a leg raises the numbers of legs 1 and 2 by one, and leg 0 keeps its number.
    QTest::newRow("leg added") << Change([](RouteDocument &document) { document.addLeg(0); })
                               << QStringList{"0/1 Morlaix", "2/0 Brest", "2/2 Quimper", "3/0 Vannes"};
    // Starting a piece at index 3 changes no leg or point number, so no name moves.
    QTest::newRow("piece started") << Change([](RouteDocument &document) { document.setPieceStart(3, true); })
                                   << QStringList{"0/1 Morlaix", "1/0 Brest", "1/2 Quimper", "2/0 Vannes"};
}

void TestPlaceNames::namesFollowTheirPoints()
{
    QFETCH(Change, change);
    QFETCH(QStringList, after);
    RouteDocument document;
    RouteFile route = journey();
    route.labels = {named(0, 1, QStringLiteral("Morlaix")), named(1, 0, QStringLiteral("Brest")),
                    named(1, 2, QStringLiteral("Quimper")), named(2, 0, QStringLiteral("Vannes"))};
    document.take(route, QString());
    const QStringList before = places(document.labels());

    change(document);
    QCOMPARE(places(document.labels()), after);
    // Every row's change is exactly one history entry. Undo turns it back to the starting names
    // and redo to the expected ones.
    QCOMPARE(document.history().count(), 1);
    document.history().undo();
    QCOMPARE(places(document.labels()), before);
    document.history().redo();
    QCOMPARE(places(document.labels()), after);
}

void TestPlaceNames::namingIsOneChange()
{
    RouteDocument document;
    document.take(journey(), QString());
    // Leg 9, point 9 are given here only to show that setLabel ignores them.
    RouteLabel label = named(9, 9, QStringLiteral("Lorient"));
    label.side = RouteLabel::Side::Below;
    document.setLabel(3, label);
    // The point says where: leg and point come from it.
    QCOMPARE(places(document.labels()), QStringList{"1/1 Lorient"});
    QCOMPARE(document.labelOf(3)->side, RouteLabel::Side::Below);
    QVERIFY(!document.labelOf(2));
    // A new name takes the place of the old one.
    document.setLabel(3, named(0, 0, QStringLiteral("L'Orient")));
    QCOMPARE(places(document.labels()), QStringList{"1/1 L'Orient"});
    document.setLabel(3, std::nullopt);
    QVERIFY(document.labels().isEmpty());
    // Three changes were made: named, renamed and removed. The undo text describes the last one.
    QCOMPARE(document.history().count(), 3);
    QCOMPARE(document.history().undoText(), QStringLiteral("nom effacé"));
    document.history().undo();
    QCOMPARE(places(document.labels()), QStringList{"1/1 L'Orient"});
    document.history().undo();
    QCOMPARE(places(document.labels()), QStringList{"1/1 Lorient"});
    document.history().undo();
    QVERIFY(document.labels().isEmpty());
    QVERIFY(document.hasUnsavedChanges());
    // Taking away a name there is not is no change.
    document.setLabel(3, std::nullopt);
    // Removing a name that is not there records nothing, so after the three undos the history
    // index stays at 0.
    QCOMPARE(document.history().index(), 0);
}

void TestPlaceNames::recoveryKeepsTheNames()
{
    QTemporaryDir folder;
    // The document writes a recovery file to the folder it is given. Right after the naming there
    // is exactly one JSON file.
    RouteDocument document(folder.path());
    document.take(journey(), QString());
    document.setLabel(5, named(0, 0, QStringLiteral("Vannes")));
    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.json")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile file(QDir(folder.path()).filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Point 5 is leg 2 point 0, and a side left unset is written as auto.
    QVERIFY(file.readAll().contains(R"({"leg": 2, "point": 0, "text": "Vannes", "side": "auto")"));
}

void TestPlaceNames::pointMenuNamesAPlace()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    // In edit mode, the point menu at (200, 150) acts on the second of the three drawn points, leg
    // 0 point 1.
    driver.draw({QPoint(40, 150), QPoint(200, 150), QPoint(300, 60)});
    driver.click(Control::EditButton);
    auto *view = WindowDriver::control<CanvasView>(driver.window(), Control::Canvas);
    const QImage unnamed = view->grab().toImage();

    QVERIFY(driver.chooseInPointMenu(QPoint(200, 150), QStringLiteral("Nommer le lieu…")));
    PlaceNameDialog *dialog = openDialog(view);
    QVERIFY(dialog);
    auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("PlaceNameOk"));
    // OK stays disabled until the name has text.
    QVERIFY(!ok->isEnabled());
    // The spaces around the text are trimmed before storing, so the name saved is Carhaix.
    dialog->findChild<QLineEdit *>(QStringLiteral("PlaceNameText"))->setText(QStringLiteral("  Carhaix "));
    dialog->findChild<QComboBox *>(QStringLiteral("PlaceNameSide"))->setCurrentIndex(int(RouteLabel::Side::Below));
    // The halo button asks the scripted colour dialog, which answers with this colour.
    driver.services.colorAnswers << QColor(0, 90, 30);
    dialog->findChild<QPushButton *>(QStringLiteral("PlaceNameHalo"))->click();
    QVERIFY(ok->isEnabled());
    ok->click();
    QCOMPARE(places(driver.window().document().labels()), QStringList{"0/1 Carhaix"});
    const RouteLabel carhaix = driver.window().document().labels().first();
    QCOMPARE(carhaix.side, RouteLabel::Side::Below);
    // Size and colour keep their initial values, since the dialog here sets only text, side and
    // halo.
    QCOMPARE(carhaix.size, RouteLabel::initialSize);
    QCOMPARE(carhaix.color, RouteLabel::initialColor);
    QCOMPARE(carhaix.halo, QColor(0, 90, 30));
    // The name shows on the canvas, below its point.
    const QImage shown = view->grab().toImage();
    QVERIFY(shown != unnamed);
    // The band from 10 to 50 pixels below the point changes, which shows the name is drawn below
    // it.
    QVERIFY(shown.copy(0, 160, 400, 40) != unnamed.copy(0, 160, 400, 40));

    // Undone and done again as one change, then taken away from the same menu.
    driver.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(driver.window().document().labels().isEmpty());
    QCOMPARE(view->grab().toImage(), unnamed);
    QTest::keyClick(&driver.window(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(places(driver.window().document().labels()), QStringList{"0/1 Carhaix"});
    QVERIFY(driver.chooseInPointMenu(QPoint(200, 150), QStringLiteral("Effacer le nom")));
    QVERIFY(driver.window().document().labels().isEmpty());
    // Without a name, no entry to take it away.
    QVERIFY(!driver.chooseInPointMenu(QPoint(200, 150), QStringLiteral("Effacer le nom")));

    // Deleting a named point takes its name with it, and undo brings both back.
    QVERIFY(driver.chooseInPointMenu(QPoint(300, 60), QStringLiteral("Nommer le lieu…")));
    dialog = openDialog(view);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("PlaceNameText"))->setText(QStringLiteral("Morlaix"));
    // accept() closes the dialog with the name taken, the same as OK.
    dialog->accept();
    QCOMPARE(places(driver.window().document().labels()), QStringList{"0/2 Morlaix"});
    // Deleting the middle point moves Morlaix from 0/2 to 0/1, and deleting Morlaix's own point
    // removes the name. The two undos then bring back both points and the name at 0/2.
    QVERIFY(driver.chooseInPointMenu(QPoint(200, 150), QStringLiteral("Supprimer le point")));
    QCOMPARE(places(driver.window().document().labels()), QStringList{"0/1 Morlaix"});
    QVERIFY(driver.chooseInPointMenu(QPoint(300, 60), QStringLiteral("Supprimer le point")));
    QVERIFY(driver.window().document().labels().isEmpty());
    driver.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(places(driver.window().document().labels()), QStringList{"0/2 Morlaix"});
}

void TestPlaceNames::doubleClickNamesAPlace()
{
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    driver.draw({QPoint(40, 150), QPoint(200, 150)});
    driver.click(Control::EditButton);
    auto *view = WindowDriver::control<CanvasView>(driver.window(), Control::Canvas);
    // A double click on a point in edit mode opens the same dialog. Rejecting it must leave no
    // name and keep the two points as they are.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(40, 150));
    PlaceNameDialog *dialog = openDialog(view);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("PlaceNameText"))->setText(QStringLiteral("Brest"));
    dialog->reject();
    QVERIFY(driver.window().document().labels().isEmpty());
    QCOMPARE(driver.window().points().size(), 2);

    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(40, 150));
    dialog = openDialog(view);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("PlaceNameText"))->setText(QStringLiteral("Brest"));
    dialog->accept();
    QCOMPARE(places(driver.window().document().labels()), QStringList{"0/0 Brest"});
    // The dialog opens again on the name as it is.
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(40, 150));
    dialog = openDialog(view);
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("PlaceNameText"))->text(), QStringLiteral("Brest"));
    dialog->reject();
    QCOMPARE(driver.window().points().size(), 2);
}

void TestPlaceNames::canvasPlacesAutoNamesAsFramesDo()
{
    // A line passes just below right of the named corner, where the bisector would put
    // the name: the canvas shows it where the frames do.
    WindowDriver driver;
    driver.open();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    driver.draw({QPoint(60, 150), QPoint(200, 150), QPoint(200, 40), QPoint(290, 40), QPoint(180, 240)});
    driver.click(Control::EditButton);
    auto *view = WindowDriver::control<CanvasView>(driver.window(), Control::Canvas);
    const QImage unnamed = view->grab().toImage();
    QVERIFY(driver.chooseInPointMenu(QPoint(200, 150), QStringLiteral("Nommer le lieu…")));
    PlaceNameDialog *dialog = openDialog(view);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("PlaceNameText"))->setText(QStringLiteral("Carhaix"));
    dialog->accept();
    const RouteDocument &document = driver.window().document();
    QCOMPARE(document.labels().first().side, RouteLabel::Side::Auto);

    // The frames of a run at the picture's size.
    QList<RouteSegment> segments;
    for (qsizetype i = 1; i < document.points().size(); ++i)
        segments << RouteSegment::between(document.points().at(i - 1), document.points().at(i));
    // The plan and the FrameLabels are built at the canvas's size, as a run builds them, so
    // frames.area gives where the frames place name 0.
    const FramePlan plan(document.points().first().pixel(), segments, document.animation(), 5, {}, document.legs());
    const QSize canvas = driver.window().canvas().size();
    const FrameLabels frames(document.labels(), document.points(), plan, document.animation().fps, canvas);
    const QPointF bisector = FrameLabels::awayFrom(RouteLabel::Side::Auto, segments, 1);
    // The automatic side must differ from the bisector's first choice, where the drawn line
    // passes. Otherwise the test could not tell the two placements apart.
    QVERIFY(frames.away(0) != LabelSide::ways(bisector).front());
    const QRect area = frames.area(0, frames.point(0), canvas);
    // The area is turned into view coordinates. bottomRight plus one covers its last pixel, since
    // QRect's bottomRight is inclusive.
    const QRect shown =
            QRectF(view->toView(area.topLeft()), view->toView(area.bottomRight() + QPoint(1, 1))).toAlignedRect();

    const QImage named = view->grab().toImage();
    QRect changed;
    // The union of every pixel that changed when the name was set bounds what the canvas drew.
    for (int y = 0; y < named.height(); ++y) {
        for (int x = 0; x < named.width(); ++x) {
            if (named.pixel(x, y) != unnamed.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(shown.contains(changed), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                                                         .arg(changed.x()).arg(changed.y()).arg(changed.width())
                                                         .arg(changed.height()).arg(shown.x()).arg(shown.y())
                                                         .arg(shown.width()).arg(shown.height())));
    // The change must span more than half the area's width, so a small change that merely falls
    // inside the area does not pass.
    QVERIFY(changed.width() > shown.width() / 2);
}

QTEST_MAIN(TestPlaceNames)
#include "tst_placenames.moc"
