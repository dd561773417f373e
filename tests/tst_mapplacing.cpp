#include "WindowDriver.h"
#include "app/GeorefDialog.h"
#include "app/MainWindow.h"
#include "app/ResultLine.h"
#include "widgets/Services.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

struct Typed
{
    QPointF pixel;
    QString latitude;
    QString longitude;
};

void type(GeorefDialog &dialog, int row, const QString &latitude, const QString &longitude)
{
    auto *table = WindowDriver::control<QTableWidget>(dialog, Control::PointsTable);
    table->item(row, 2)->setText(latitude);
    table->item(row, 3)->setText(longitude);
}

QString status(const GeorefDialog &dialog)
{
    return WindowDriver::control<QLabel>(dialog, Control::PlacingStatus)->text();
}

bool okEnabled(const GeorefDialog &dialog)
{
    for (auto *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("OK") || button->text() == QStringLiteral("&OK"))
            return button->isEnabled();
    }
    return false;
}

// The dialog "Caler la carte", opened by a track waiting for it: its two points
// clicked and typed, 200 pixels a degree from 48.5° N 4.5° W at (10, 20), and accepted.
void placeTheMap(WindowDriver &driver)
{
    auto *dialog = driver.window().findChild<GeorefDialog *>();
    QVERIFY(dialog);
    driver.draw({QPoint(10, 20), QPoint(210, 20)});
    WindowDriver::control<QComboBox>(*dialog, Control::ProjectionChoice)->setCurrentIndex(1);
    type(*dialog, 0, QStringLiteral("48.5"), QStringLiteral("-4.5"));
    type(*dialog, 1, QStringLiteral("48,5"), QStringLiteral("-3,5"));
    dialog->accept();
    driver.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
}

}

Q_DECLARE_METATYPE(QList<Typed>)
Q_DECLARE_METATYPE(AnimationOptions::Pace)

// "Caler la carte" and GPS tracks opened in the window.
class TestMapPlacing : public QObject
{
    Q_OBJECT

private slots:
    void clicksPlaceReferencePoints();
    void dialogSaysWhatIsMissing_data();
    void dialogSaysWhatIsMissing();
    void trackOpensAfterPlacing();
    void trackOverUnsavedChanges_data();
    void trackOverUnsavedChanges();
    void severalTracks_data();
    void severalTracks();
    void backwardTimesAreSaid_data();
    void backwardTimesAreSaid();
};

void TestMapPlacing::clicksPlaceReferencePoints()
{
    WindowDriver driver;
    driver.open();
    driver.loadMap();
    QWidget *button = driver.control(Control::PlaceButton);
    QCOMPARE(button->geometry(), Twips::toPixels(QRect(100, 6600, 800, 400)));
    driver.click(Control::PlaceButton);
    auto *dialog = driver.window().findChild<GeorefDialog *>();
    QVERIFY(dialog && dialog->isVisible() && !dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Caler la carte"));
    QVERIFY(!driver.control(Control::GoButton)->isEnabled() && !driver.control(Control::TestButton)->isEnabled());

    // Three clicks: reference points, no route point. The map: a degree of longitude
    // is 200 pixels, of latitude 200 too, north up.
    QTest::mouseMove(driver.control(Control::Canvas), QPoint(12, 34));
    QTRY_COMPARE(driver.window().resultLine().pointerText(), QStringLiteral("x 12, y 34"));
    driver.draw({QPoint(10, 20), QPoint(210, 20), QPoint(10, 220)});
    QCOMPARE(driver.window().points().size(), 0);
    QCOMPARE(dialog->pixels(), (QList<QPointF>{{10, 20}, {210, 20}, {10, 220}}));
    WindowDriver::control<QComboBox>(*dialog, Control::ProjectionChoice)->setCurrentIndex(1);
    type(*dialog, 0, QStringLiteral("48°30'N"), QStringLiteral("4,5 O"));
    QVERIFY(!okEnabled(*dialog));
    type(*dialog, 1, QStringLiteral("48.5"), QStringLiteral("-3.5"));
    type(*dialog, 2, QStringLiteral("47°30'0\"N"), QStringLiteral("4°30'W"));
    // Three points always fit a longitude / latitude map: the dialog says a check
    // needs four.
    QVERIFY2(status(*dialog).contains(QStringLiteral("à partir de quatre points")), qPrintable(status(*dialog)));
    QCOMPARE(dialog->findChild<QTableWidget *>()->item(2, 4)->text(), QString());
    QVERIFY(okEnabled(*dialog));
    // A fourth point clicked by mistake goes with "Supprimer le point".
    driver.draw({QPoint(300, 200)});
    QVERIFY(!okEnabled(*dialog));
    auto *table = dialog->findChild<QTableWidget *>();
    table->selectRow(3);
    WindowDriver::control<QPushButton>(*dialog, Control::RemovePointButton)->click();
    QCOMPARE(dialog->pixels().size(), 3);
    QVERIFY(okEnabled(*dialog));
    dialog->accept();
    QTRY_VERIFY(!driver.window().findChild<GeorefDialog *>());
    driver.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));

    const Georef &georef = driver.window().document().georef();
    QCOMPARE(georef.projection, MapProjection::Kind::LonLat);
    QCOMPARE(georef.points.size(), 3);
    QCOMPARE(georef.points[2].pixel, QPointF(10, 220));
    QCOMPARE(georef.points[2].latitude, 47.5);
    QCOMPARE(georef.points[2].longitude, -4.5);
    // The line under the canvas shows the pixel under the pointer and, the map placed,
    // its latitude and longitude.
    auto *view = driver.control(Control::Canvas);
    QTest::mouseMove(view, QPoint(110, 120));
    QTRY_COMPARE(driver.window().resultLine().pointerText(),
                 QStringLiteral("x 110, y 120 · 48,00000°\u00a0N, 4,00000°\u00a0O"));
    QVERIFY(driver.control(Control::GoButton)->isEnabled() && driver.control(Control::TestButton)->isEnabled());
    // Opened again, the dialog shows decimals in French, the rest as typed.
    driver.click(Control::PlaceButton);
    dialog = driver.window().findChild<GeorefDialog *>();
    QVERIFY(dialog);
    table = dialog->findChild<QTableWidget *>();
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("48°30'N"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("4,5 O"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("48,5"));
    QCOMPARE(table->item(1, 3)->text(), QStringLiteral("-3,5"));
    QCOMPARE(table->item(2, 2)->text(), QStringLiteral("47°30'0\"N"));
    dialog->reject();
    QTRY_VERIFY(!driver.window().findChild<GeorefDialog *>());
    driver.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&driver.window()));
    // Clicks draw the route again; the placing is one change of the history.
    driver.draw({QPoint(100, 100)});
    QCOMPARE(driver.window().points().size(), 1);
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(driver.window().document().georef().isEmpty());
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(driver.window().document().georef(), georef);
    // And it is saved with the route.
    driver.saveAs(driver.root() + QStringLiteral("/calée.trajet"));
    QVERIFY(WindowDriver::contents(driver.root() + QStringLiteral("/calée.trajet")).contains("\"georef\""));
}

void TestMapPlacing::dialogSaysWhatIsMissing_data()
{
    QTest::addColumn<QList<Typed>>("points");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("said");
    // The rows whose error is marked in red.
    QTest::addColumn<QList<int>>("marked");

    QTest::newRow("none") << QList<Typed>{} << true << "enlève le calage" << QList<int>{};
    QTest::newRow("one") << QList<Typed>{{{5, 5}, "48", "-4"}} << false << "au moins deux" << QList<int>{};
    QTest::newRow("a longitude missing")
            << QList<Typed>{{{5, 5}, "48", "-4"}, {{50, 5}, "48", ""}} << false << "Tapez la latitude" << QList<int>{};
    QTest::newRow("east on a latitude")
            << QList<Typed>{{{5, 5}, "48", "-4"}, {{50, 5}, "48°E", "-3"}} << false << "Tapez la latitude" << QList<int>{};
    QTest::newRow("two at one place") << QList<Typed>{{{5, 5}, "48", "-4"}, {{5, 5}, "48", "-3"}} << false
                                      << "au même endroit" << QList<int>{};
    QTest::newRow("in line") << QList<Typed>{{{5, 5}, "48", "-4"}, {{50, 50}, "47", "-3"}, {{95, 95}, "46", "-2"}}
                             << false << "alignés" << QList<int>{};
    QTest::newRow("beyond Web Mercator") << QList<Typed>{{{5, 5}, "86", "-4"}, {{50, 5}, "48", "-3"}} << false
                                         << "85,05" << QList<int>{};
    QTest::newRow("two") << QList<Typed>{{{5, 5}, "48", "-4"}, {{50, 5}, "48", "-3"}} << true
                         << "à partir de trois points : un de plus" << QList<int>{};
    // Near the equator, where Web Mercator is as good as square, 1000 pixels for
    // 0.01°: the third point 500 pixels off shows in every point's error, 125√2, 125
    // and 125, and three points cannot tell which is wrong.
    const QList<Typed> three{{{0, 1000}, "0", "0"}, {{1000, 1000}, "0", "0.01"}, {{500, 0}, "0.01", "0"}};
    QTest::newRow("three, one wrong")
            << three << true
            << "Écart moyen : 142,3 pixels. Les points ne s'accordent pas, et rien ne dit encore lequel s'écarte : "
               "un point de plus, loin des autres, le dirait."
            << QList<int>{};
    // A fourth, far from the others: the fourth, then the second, typed 0.00445° (445
    // pixels) too far east. Only the wrong one is named, and the map stays placed.
    const Typed far{{3000, 1000}, "0", "0.03"};
    QList<Typed> fourthWrong = QList<Typed>{three[0], three[1], {{0, 0}, "0.01", "0"}, far};
    fourthWrong[3].longitude = QStringLiteral("0.03445");
    QTest::newRow("four, the far one's longitude mistyped")
            << fourthWrong << true
            << "Le point 4 s'écarte des autres : vérifiez où il est cliqué, sa latitude et sa longitude ; la carte "
               "reste calée sur tous les points tant qu'il n'est ni corrigé ni supprimé. Écart moyen des autres : "
               "0,0 pixel."
            << QList<int>{3};
    QList<Typed> secondWrong = QList<Typed>{three[0], three[1], {{0, 0}, "0.01", "0"}, far};
    secondWrong[1].longitude = QStringLiteral("0.01445");
    QTest::newRow("four, the second's longitude mistyped") << secondWrong << true << "Le point 2 s'écarte des autres"
                                                           << QList<int>{1};
    // A grid of places 0.01° apart, 10 pixels each.
    const auto grid = [](int side, const QList<std::pair<int, QPointF>> &off) {
        QList<Typed> points;
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column)
                points.append({QPointF(10 * column, 100 - 10 * row), QString::number(row * 0.01),
                               QString::number(column * 0.01)});
        }
        for (const auto &[at, offset] : off)
            points[at].pixel += offset;
        return points;
    };
    QTest::newRow("nine agreeing") << grid(3, {}) << true << "Écart moyen : 0,0 pixel." << QList<int>{};
    QTest::newRow("nine, the centre off") << grid(3, {{4, {20, 0}}}) << true << "Le point 5 s'écarte des autres"
                                          << QList<int>{4};
    QTest::newRow("sixteen, two off")
            << grid(4, {{5, {20, 0}}, {15, {0, 20}}}) << true
            << "Les points 6 et 16 s'écartent des autres : vérifiez où ils sont cliqués, leur latitude et leur "
               "longitude ; la carte reste calée sur tous les points tant qu'ils ne sont ni corrigés ni supprimés."
            << QList<int>{5, 15};
    // Squares on the globe drawn as rectangles three times as wide: no similarity fits them.
    QList<Typed> stretched = grid(3, {});
    for (Typed &point : stretched)
        point.pixel.rx() *= 3;
    QTest::newRow("a map of the other projection")
            << stretched << true << "le dirait. Vérifiez aussi la projection de la carte." << QList<int>{};
}

void TestMapPlacing::dialogSaysWhatIsMissing()
{
    QFETCH(QList<Typed>, points);
    QFETCH(bool, ok);
    QFETCH(QString, said);
    QFETCH(QList<int>, marked);
    GeorefDialog dialog{Georef()};
    for (int i = 0; i < points.size(); ++i) {
        dialog.addPoint(points[i].pixel);
        type(dialog, i, points[i].latitude, points[i].longitude);
    }
    QCOMPARE(okEnabled(dialog), ok);
    QVERIFY2(status(dialog).contains(said), qPrintable(status(dialog)));
    QCOMPARE(bool(dialog.georef()), !said.contains(QStringLiteral("Tapez")));
    const auto *table = WindowDriver::control<QTableWidget>(dialog, Control::PointsTable);
    QList<int> red;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 4)->data(Qt::BackgroundRole).isValid())
            red << row;
    }
    QCOMPARE(red, marked);
    // The one named shows how far off it is: 445 pixels, to a tenth.
    if (marked == QList<int>{3})
        QCOMPARE(table->item(3, 4)->text(), QStringLiteral("445,0"));
}

void TestMapPlacing::trackOpensAfterPlacing()
{
    WindowDriver driver;
    driver.open();
    driver.loadMap();
    driver.setText(Control::WidthField, QStringLiteral("7"));
    const QString track = driver.root() + QStringLiteral("/sortie.gpx");
    WindowDriver::writeFile(track, R"(<?xml version="1.0"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>
<trkpt lat="48.4" lon="-4.25"><time>2024-05-01T09:00:00Z</time></trkpt>
<trkpt lat="48.3" lon="-4.0"><time>2024-05-01T09:10:00Z</time></trkpt>
<trkpt lat="48.35" lon="-3.75"><time>2024-05-01T09:30:00Z</time></trkpt>
</trkseg></trk></gpx>)");

    // The map has no reference points yet: "Caler la carte" comes first.
    driver.openRoute(track);
    QCOMPARE(driver.services.openRequests.last().filter,
             QStringLiteral("Trajets et traces GPX (*.trajet *.gpx)|*.trajet *.gpx"));
    QCOMPARE(driver.window().points().size(), 0);
    placeTheMap(driver);
    if (QTest::currentTestFailed())
        return;

    // Placed by its two points, in the toolbar's width.
    // Their times come next.
    QList<RoutePoint> placed = driver.window().points();
    for (RoutePoint &point : placed)
        point.time.reset();
    QCOMPARE(placed, (QList<RoutePoint>{WindowDriver::point(900, 600, 7, 16711680),
                                        WindowDriver::point(1650, 900, 7, 16711680),
                                        WindowDriver::point(2400, 750, 7, 16711680)}));
    QCOMPARE(driver.window().document().times().size(), 3);
    QVERIFY(driver.window().document().timed());
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    // Paced by its times, the route loses them with a click: the line says so, and
    // no longer once the click is undone.
    QVERIFY(driver.window().resultLine().text().startsWith(QStringLiteral("Trace « sortie.gpx » : 3 points. ")));
    AnimationOptions paced = driver.window().animationOptions();
    paced.pace = AnimationOptions::Pace::Time;
    driver.window().setAnimationOptions(paced);
    driver.draw({QPoint(300, 200)});
    const QString where = QStringLiteral("Les images iront dans ") + RunProgress::shortFolder(driver.sequences());
    QVERIFY2(driver.window().resultLine().text().startsWith(QStringLiteral("Le trajet n'a plus l'heure de chacun "))
                     && driver.window().resultLine().text().endsWith(where),
             qPrintable(driver.window().resultLine().text()));
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().resultLine().text(), where);
    QCOMPARE(driver.window().animationOptions().pace, AnimationOptions::Pace::Time);
    // The import is one change: undone, the route is as before it.
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points().size(), 0);
    QVERIFY(driver.window().document().times().isEmpty());

    // A track that does not read changes nothing and says why.
    driver.draw({QPoint(5, 5)});
    WindowDriver::writeFile(track, "<gpx><trk><trkseg><trkpt lat=\"95\" lon=\"0\"/></trkseg></trk></gpx>");
    driver.services.answers << Services::Answer::Ok;
    driver.openRoute(track);
    QCOMPARE(driver.window().points().size(), 1);
    QVERIFY2(driver.services.messages.last().text.contains(QStringLiteral("latitude hors de -90 à 90")),
             qPrintable(driver.services.messages.last().text));
    // The line under the canvas still says where frames go.
    QCOMPARE(driver.window().resultLine().text(),
             QStringLiteral("Les images iront dans ") + RunProgress::shortFolder(driver.sequences()));
}

void TestMapPlacing::trackOverUnsavedChanges_data()
{
    QTest::addColumn<Services::Answer>("answer");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("Enregistrer") << Services::Answer::Save << true;
    QTest::newRow("Ne pas enregistrer") << Services::Answer::Discard << true;
    QTest::newRow("Annuler") << Services::Answer::Cancel << false;
}

void TestMapPlacing::trackOverUnsavedChanges()
{
    QFETCH(Services::Answer, answer);
    QFETCH(bool, goesOn);
    WindowDriver driver;
    driver.open();
    driver.draw({QPoint(10, 20), QPoint(50, 60)});
    const QString track = driver.root() + QStringLiteral("/sortie.gpx");
    WindowDriver::writeFile(track, R"(<gpx><trk><trkseg><trkpt lat="48.4" lon="-4.25"/></trkseg></trk></gpx>)");
    const QString saved = driver.root() + QStringLiteral("/avant.trajet");
    driver.services.answers << answer;
    driver.services.openAnswers << track << saved;
    driver.click(Control::OpenButton);
    // Asked once the track is read, so after the map is placed.
    QVERIFY(driver.services.messages.isEmpty());
    placeTheMap(driver);

    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.services.messages[0].text,
             QStringLiteral("Le trajet en cours n'est pas enregistré : la trace GPS « sortie.gpx » en remplacera "
                            "les points.\n\nEnregistrer d'abord le trajet en cours ?"));
    QCOMPARE(driver.services.messages[0].code, Services::MessageCode::SaveDiscardCancel | Services::MessageCode::Exclamation);
    // Saved first when asked; the track then takes the route's place.
    QCOMPARE(QFileInfo::exists(saved), answer == Services::Answer::Save);
    QCOMPARE(driver.window().points().size(), goesOn ? 1 : 2);
}

void TestMapPlacing::severalTracks_data()
{
    QTest::addColumn<bool>("added");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QList<int>>("legs");
    QTest::addColumn<QList<bool>>("pieceStarts");
    // The last legs' lengths in "Étapes": on the placed map, along the globe, with no
    // line across a piece.
    QTest::addColumn<QStringList>("lengths");
    QTest::newRow("a leg per track") << false << 0 << QList<int>{0, 0, 1, 1} << QList<bool>{false, false, false, false}
                                     << QStringList{"21,6 km", "24,9 km"};
    QTest::newRow("one leg") << false << 1 << QList<int>{0, 0, 0, 0} << QList<bool>{false, false, true, false}
                             << QStringList{"46,4 km"};
    QTest::newRow("cancelled") << false << 2 << QList<int>{} << QList<bool>{} << QStringList{"0,0 km"};
    QTest::newRow("added as legs") << true << 0 << QList<int>{0, 0, 1, 1, 2, 2}
                                   << QList<bool>{false, false, false, false, false, false}
                                   << QStringList{"21,6 km", "24,9 km"};
    QTest::newRow("added as one leg") << true << 1 << QList<int>{0, 0, 1, 1, 1, 1}
                                      << QList<bool>{false, false, false, false, true, false} << QStringList{"46,4 km"};
}

// A file of two tracks asks whether each makes a leg; "Ajouter une trace comme étape…"
// puts them after the route's legs, one change undone whole.
void TestMapPlacing::severalTracks()
{
    QFETCH(bool, added);
    QFETCH(int, choice);
    QFETCH(QList<int>, legs);
    QFETCH(QList<bool>, pieceStarts);
    QFETCH(QStringList, lengths);
    WindowDriver driver;
    driver.open();
    driver.loadMap();
    const QString track = driver.root() + QStringLiteral("/deux.gpx");
    WindowDriver::writeFile(track, R"(<gpx><trk><trkseg>
<trkpt lat="48.4" lon="-4.25"/><trkpt lat="48.3" lon="-4.0"/></trkseg></trk>
<trk><trkseg><trkpt lat="48.2" lon="-4.2"/><trkpt lat="48.1" lon="-3.9"/></trkseg></trk></gpx>)");
    driver.services.choices << choice;
    if (added) {
        driver.draw({QPoint(300, 200), QPoint(310, 220)});
        driver.click(Control::LegsButton);
        driver.services.openAnswers << track;
        driver.click(Control::AddTrackButton);
        QCOMPARE(driver.services.openRequests.last().filter, QStringLiteral("Traces GPX (*.gpx)|*.gpx"));
    } else {
        driver.openRoute(track);
    }
    const QList<RoutePoint> before = driver.window().points();
    const qsizetype legsBefore = driver.window().document().legs().size();
    placeTheMap(driver);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(driver.services.questions.size(), 1);
    QCOMPARE(driver.services.questions.last().text, QStringLiteral("Le fichier « deux.gpx » contient plusieurs traces."));
    QCOMPARE(driver.services.questions.last().buttons,
             (QStringList{"Une étape par trace", "Une seule étape", "Annuler"}));
    QList<int> shownLegs;
    QList<bool> shownStarts;
    for (const RoutePoint &point : driver.window().points()) {
        shownLegs << point.leg;
        shownStarts << point.pieceStart;
    }
    QCOMPARE(shownLegs, legs);
    QCOMPARE(shownStarts, pieceStarts);
    QCOMPARE(driver.window().document().legs().size(), legs.isEmpty() ? 1 : legs.last() + 1);
    QCOMPARE(driver.window().canvas().image(), WindowDriver::replayed(driver.window()));
    const auto *table = WindowDriver::control<QTableWidget>(driver.window(), Control::LegsTable);
    QStringList shownLengths;
    for (int row = table->rowCount() - int(lengths.size()); row < table->rowCount(); ++row)
        shownLengths << table->item(row, 2)->text();
    QCOMPARE(shownLengths, lengths);
    if (choice == 2)
        return;

    // The track undone, the route and its legs are as before it; the map stays placed.
    QTest::keyClick(&driver.window(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(driver.window().points(), before);
    QCOMPARE(driver.window().document().legs().size(), legsBefore);
    QVERIFY(!driver.window().document().georef().isEmpty());
}

void TestMapPlacing::backwardTimesAreSaid_data()
{
    // The minutes after 9:00 of the track added's points.
    QTest::addColumn<QList<int>>("minutes");
    QTest::addColumn<QString>("said");
    QTest::addColumn<AnimationOptions::Pace>("pace");
    QTest::newRow("a point back") << QList<int>{0, 10, 5, 20, 30}
                                  << "Trace « ajout.gpx » : 4 points. L'heure du point 3 de la trace recule : ce point "
                                     "est laissé de côté."
                                  << AnimationOptions::Pace::Time;
    QTest::newRow("the clock set back")
            << QList<int>{0, 10, 20, 5, 15} << "Trace « ajout.gpx » : 5 points. Les heures des points du trajet "
                                               "reculent : son allure « au temps de la trace » devient la vitesse "
                                               "constante (Ctrl+Z revient en arrière)."
            << AnimationOptions::Pace::Speed;
}

// A track added to a journey paced by its times: a point whose time alone goes back
// is left out, and a clock set back gives the pace up; either is said, and the
// "Animation" dialog tells of times that go back.
void TestMapPlacing::backwardTimesAreSaid()
{
    QFETCH(QList<int>, minutes);
    QFETCH(QString, said);
    QFETCH(AnimationOptions::Pace, pace);
    WindowDriver driver;
    driver.open();
    driver.loadMap();
    const QString first = driver.root() + QStringLiteral("/sortie.gpx");
    WindowDriver::writeFile(first, R"(<gpx><trk><trkseg>
<trkpt lat="48.4" lon="-4.25"><time>2024-05-01T08:00:00Z</time></trkpt>
<trkpt lat="48.3" lon="-4.0"><time>2024-05-01T08:10:00Z</time></trkpt></trkseg></trk></gpx>)");
    driver.openRoute(first);
    placeTheMap(driver);
    if (QTest::currentTestFailed())
        return;
    AnimationOptions paced = driver.window().animationOptions();
    paced.growth = AnimationOptions::Growth::Smooth;
    paced.pace = AnimationOptions::Pace::Time;
    driver.window().setAnimationOptions(paced);

    // A zigzag, each of whose points stays.
    QByteArray track = "<gpx><trk><trkseg>";
    for (int i = 0; i < minutes.size(); ++i) {
        track += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><time>2024-05-01T09:%3:00Z</time></trkpt>")
                         .arg(48.3 + i % 2 * 0.1).arg(-4.4 + i * 0.1).arg(minutes[i], 2, 10, QLatin1Char('0')).toUtf8();
    }
    const QString added = driver.root() + QStringLiteral("/ajout.gpx");
    WindowDriver::writeFile(added, track + "</trkseg></trk></gpx>");
    driver.click(Control::LegsButton);
    driver.services.openAnswers << added;
    driver.click(Control::AddTrackButton);
    QVERIFY2(driver.window().resultLine().text().startsWith(said), qPrintable(driver.window().resultLine().text()));
    QCOMPARE(driver.window().animationOptions().pace, pace);

    bool told = false;
    QTimer::singleShot(0, [&told] {
        QWidget *dialog = QApplication::activeModalWidget();
        told = dialog && dialog->findChild<QLabel *>(QStringLiteral("timesGoBack"));
        if (dialog)
            static_cast<QDialog *>(dialog)->reject();
    });
    driver.click(Control::AnimationButton);
    QCOMPARE(told, pace == AnimationOptions::Pace::Speed);
}

QTEST_MAIN(TestMapPlacing)
#include "tst_mapplacing.moc"
