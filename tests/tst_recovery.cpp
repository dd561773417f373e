/*
 * Tests crash recovery of unsaved routes with real separate processes. main starts this same
 * executable again with RECOVERY_CHILD set; that copy builds a window, draws a route, prints
 * "ready" and is killed with SIGKILL, leaving its recovery file under the shared XDG_DATA_HOME. A
 * window in the test process then calls offerRecovery, with ScriptedServices answering the
 * questions from a queue of choices. The checks cover the question asked, the points and canvas
 * taken back, and which JSON files remain in the recovery folder. Further tests cover running
 * copies, quitting, the wording of the question, the real question box and a lost vehicle picture.
 */
#include "ScriptedServices.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "app/ResultLine.h"
#include "app/RouteFiling.h"
#include "widgets/QtServices.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

// Canvas coordinates clicked by the child; three points is what the question text later counts.
const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(300, 40)};

// The test program started again as a copy of the program with a window: it saves
// the route under ROUTE when given, draws three points, writes its canvas to IMAGE,
// says "ready" and runs until it is killed.
int child()
{
    // The child copy of the program, run when main sees RECOVERY_CHILD; SEQUENCES, ROUTE and IMAGE
    // come from the environment Copy sets.
    ScriptedServices services;
    MainWindow window(qEnvironmentVariable("SEQUENCES"), services);
    window.show();
    const QString route = qEnvironmentVariable("ROUTE");
    // With a route file given, the scripted answer names it for the save dialog and Save is
    // clicked before drawing, so the route has a file name while the points drawn afterwards stay
    // unsaved.
    if (!route.isEmpty()) {
        services.openAnswers << route;
        QTest::mouseClick(WindowDriver::control(window, Control::SaveButton), Qt::LeftButton);
    }
    for (const QPoint &point : threePoints)
        QTest::mouseClick(WindowDriver::control(window, Control::Canvas), Qt::LeftButton, {}, point);
    // Written before announcing ready, so the parent can read the image as soon as ready()
    // succeeds.
    window.canvas().image().save(qEnvironmentVariable("IMAGE"), "PNG");
    std::printf("ready\n");
    // Flushed because stdout is a pipe here; without it the line could sit in the buffer and
    // ready() would time out.
    std::fflush(stdout);
    // The child then idles in its event loop, so its recovery file belongs to a running process
    // until Copy kills it.
    return QApplication::exec();
}

// Each object starts one child copy of the program. The canvas file name carries the object's
// address, so two copies sharing a folder write different images.
class Copy
{
public:
    Copy(const QString &dataHome, const QString &folder, const QString &route = QString())
        : m_image(folder + QStringLiteral("/canvas-%1.png").arg(quintptr(this)))
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("RECOVERY_CHILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("SEQUENCES"), folder + QStringLiteral("/sequences"));
        environment.insert(QStringLiteral("IMAGE"), m_image);
        // ROUTE is always set; an empty value makes the child skip saving.
        environment.insert(QStringLiteral("ROUTE"), route);
        m_process.setProcessEnvironment(environment);
        // The child is this same test executable; RECOVERY_CHILD makes main run child() instead of
        // the tests.
        m_process.start(QCoreApplication::applicationFilePath(), {});
    }
    // Killing in the destructor also ends a copy when a test fails before its own kill().
    ~Copy() { kill(); }

    // Waits up to 30 s for each arrival of output. It returns false if none comes or the process
    // ends first, and otherwise true only when the first whole line is exactly "ready".
    bool ready()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return false;
        }
        return m_process.readLine() == "ready\n";
    }
    // Read from the file on each call; the image is null if the child never wrote it.
    QImage canvas() const { return QImage(m_image); }
    // SIGKILL: no chance to tidy up.
    void kill()
    {
        // Skipped when already stopped, so the destructor after an explicit kill() does nothing;
        // waiting makes sure the process is gone before the test reads its files.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QString m_image;
    QProcess m_process;
};

// Names only, not paths, of the JSON files in the recovery folder under dataHome, inside a folder
// named after the test program; an absent folder gives an empty list.
QStringList recoveryFiles(const QString &dataHome)
{
    return QDir(dataHome + QStringLiteral("/tst_recovery/recovery")).entryList({QStringLiteral("*.json")});
}

// A window of this process, sharing the given data folder.
std::unique_ptr<WindowDriver> windowOn(const QString &dataHome)
{
    auto driver = std::make_unique<WindowDriver>();
    // Set in this process before open(), so the window shares the children's data folder; the
    // variable stays set for the windows opened after it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    driver->open();
    return driver;
}

}

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void killedCopyIsOffered();
    void postponedRouteComesBack();
    void discardDeletesThatRouteOnly();
    void realQuestionBox_data();
    void realQuestionBox();
    void twoCopiesKeepTwoFiles();
    void quitKeepsOnlyUnsavedRoutes();
    void questionNamesTheRoute_data();
    void questionNamesTheRoute();
    void lostVehiclePictureCostsOnlyThatVehicle();
};

// A child saves as bretagne.trajet, draws, and is killed with its points unsaved; a window of this
// process then takes the route back.
void TestRecovery::killedCopyIsOffered()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString route = dir.filePath(QStringLiteral("bretagne.trajet"));
    Copy copy(data, dir.path(), route);
    QVERIFY(copy.ready());
    // The running child already has its one recovery file.
    QCOMPARE(recoveryFiles(data).size(), 1);
    copy.kill();

    // The question names the route and says when it was last kept.
    const QDateTime kept = QFileInfo(data + QStringLiteral("/tst_recovery/recovery/")
                                     + recoveryFiles(data).constFirst()).lastModified();
    // Opened only after kept was read: taking the route back leaves this process's file in the
    // orphan's place.
    auto driver = windowOn(data);
    // Choices are consumed in order, one per question asked; here the only question is answered
    // Take.
    driver->services.choices << RouteFiling::Take;
    driver->window().offerRecovery();
    QCOMPARE(driver->services.questions.size(), 1);
    const ScriptedServices::Question &question = driver->services.questions[0];
    QCOMPARE(question.text,
             QStringLiteral("Reprendre le trajet non enregistré «\u00a0bretagne.trajet\u00a0» (3 points sur "
                            "l'image intégrée, modifié le %1 à %2) ?")
                     .arg(kept.toString(QStringLiteral("dd/MM")), kept.toString(QStringLiteral("HH:mm"))));
    QCOMPARE(question.buttons, QStringList({QStringLiteral("Reprendre"), QStringLiteral("Plus tard"),
                                            QStringLiteral("Supprimer")}));
    // Escape answers Later, which postpones and deletes nothing.
    QCOMPARE(question.escapeButton, int(RouteFiling::Later));
    QVERIFY(question.detail.contains(QStringLiteral("«\u00a0Supprimer\u00a0» l'efface définitivement")));
    QCOMPARE(driver->window().points().size(), 3);
    // The child's PNG is brought to RGB32, so the comparison is of pixels and not of formats.
    QCOMPARE(driver->window().canvas().image(), copy.canvas().convertToFormat(QImage::Format_RGB32));
    // Still unsaved, under its file's name; the killed copy's file is now this one's.
    QVERIFY(driver->window().hasUnsavedChanges());
    QCOMPARE(driver->window().windowTitle(), QStringLiteral("bretagne.trajet* - Corvelin"));
    // Recovery files are named after their owner's process id: the orphan's file is now this
    // process's.
    QCOMPARE(recoveryFiles(data), QStringList(QStringLiteral("%1.json").arg(QCoreApplication::applicationPid())));

    // Quit without saving: the next start offers it again, once.
    const QList<RoutePoint> recovered = driver->window().points();
    // Closed and destroyed with the route unsaved, so its file stays and becomes an orphan for the
    // next window.
    driver->window().close();
    driver.reset();
    driver = windowOn(data);
    driver->window().offerRecovery();
    // Exactly one question: the route is offered again, and only once.
    QCOMPARE(driver->services.questions.size(), 1);
    QCOMPARE(driver->window().points(), recovered);
}

// Later loads nothing and deletes nothing, even across a quit, and the route is offered again next
// time.
void TestRecovery::postponedRouteComesBack()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    // No ROUTE, so the killed copy's route has no file name.
    Copy copy(data, dir.path());
    QVERIFY(copy.ready());
    copy.kill();
    const QStringList left = recoveryFiles(data);

    // Escape: nothing taken, nothing deleted, not even by a plain "Quitter".
    auto driver = windowOn(data);
    driver->services.choices << RouteFiling::Later;
    driver->window().offerRecovery();
    QCOMPARE(driver->services.questions.size(), 1);
    QCOMPARE(driver->window().points().size(), 0);
    driver->click(Control::QuitButton);
    driver.reset();
    // The same files, under the same names, as right after the kill.
    QCOMPARE(recoveryFiles(data), left);

    // No choice is queued this time, and the test expects the three points back.
    driver = windowOn(data);
    driver->window().offerRecovery();
    QCOMPARE(driver->services.questions.size(), 1);
    QCOMPARE(driver->window().points().size(), 3);
}

// Two killed copies leave two files; Discard deletes only the route it was asked about.
void TestRecovery::discardDeletesThatRouteOnly()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    Copy first(data, dir.path());
    QVERIFY(first.ready());
    first.kill();
    Copy second(data, dir.path());
    QVERIFY(second.ready());
    second.kill();
    QCOMPARE(recoveryFiles(data).size(), 2);

    // The newest is deleted, the next offered and put off: it alone stays.
    auto driver = windowOn(data);
    // First question Discard, second Later, as the comment above says.
    driver->services.choices << RouteFiling::Discard << RouteFiling::Later;
    driver->window().offerRecovery();
    QCOMPARE(driver->services.questions.size(), 2);
    QCOMPARE(driver->window().points().size(), 0);
    QCOMPARE(recoveryFiles(data).size(), 1);
    driver.reset();

    driver = windowOn(data);
    driver->services.choices << RouteFiling::Discard;
    driver->window().offerRecovery();
    QCOMPARE(driver->services.questions.size(), 1);
    // The second window discards the one left, and the folder is empty.
    QVERIFY(recoveryFiles(data).isEmpty());
    driver.reset();

    driver = windowOn(data);
    driver->window().offerRecovery();
    // With no files there is no question at all.
    QVERIFY(driver->services.questions.isEmpty());
}

// A key of 0 stands for closing the box by its window instead of pressing a key. Return takes the
// route; Escape and closing leave it.
void TestRecovery::realQuestionBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("taken");
    QTest::newRow("Return takes it") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape keeps it") << int(Qt::Key_Escape) << false;
    QTest::newRow("closing keeps it") << 0 << false;
}

void TestRecovery::realQuestionBox()
{
    QFETCH(int, key);
    QFETCH(bool, taken);
    // The driver for its folders only: the window is made as the program makes it, with
    // the real message boxes.
    WindowDriver folders;
    const QString data = folders.dataHome();
    Copy copy(data, folders.root());
    QVERIFY(copy.ready());
    copy.kill();

    QtServices services;
    MainWindow window(folders.sequences(), services);
    // The box is shown over the window; its width is compared with the window's below.
    services.setParentWindow(&window);
    window.show();
    QString title;
    QStringList buttons;
    int boxWidth = 0;
    // Fires inside the question box's modal loop: records its title, captions and width, then
    // answers by key or by closing.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        boxWidth = box->frameGeometry().width();
        if (key)
            QTest::keyClick(box, Qt::Key(key));
        else
            box->close();
    });
    window.offerRecovery();
    QCOMPARE(title, QStringLiteral("Corvelin"));
    // Sorted because the platform decides the order of the buttons.
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("Plus tard"), QStringLiteral("Reprendre"),
                                   QStringLiteral("Supprimer")}));
    // The box must have a width and fit inside the window; the failure message gives the width.
    QVERIFY2(boxWidth > 0 && boxWidth < window.width(), qPrintable(QStringLiteral("%1 px").arg(boxWidth)));
    QCOMPARE(window.points().size(), taken ? 3 : 0);
    // Kept: the orphan's file, still offered; taken: the window's own.
    QCOMPARE(recoveryFiles(data).size(), 1);
    // When it was not taken, the window still lists the orphan as pending.
    QCOMPARE(window.document().orphans().size(), taken ? 0 : 1);
}

// Copies still running own their files, so a third window offers neither and deletes neither; the
// copies are killed only when they go out of scope.
void TestRecovery::twoCopiesKeepTwoFiles()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    Copy first(data, dir.path());
    Copy second(data, dir.path());
    QVERIFY(first.ready());
    QVERIFY(second.ready());
    QCOMPARE(recoveryFiles(data).size(), 2);

    // Their owners run: nothing to offer.
    auto driver = windowOn(data);
    driver->window().offerRecovery();
    QVERIFY(driver->services.questions.isEmpty());
    QCOMPARE(recoveryFiles(data).size(), 2);
}

// Tracks the window's own recovery file through a session: it appears with the first change, goes
// on saving, comes back with a later change and is gone after Save and Quit.
void TestRecovery::quitKeepsOnlyUnsavedRoutes()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    auto driver = windowOn(data);
    QVERIFY(recoveryFiles(data).isEmpty());
    // The first change creates the file.
    driver->draw(threePoints);
    QCOMPARE(recoveryFiles(data).size(), 1);
    driver->saveAs(dir.filePath(QStringLiteral("a.trajet")));
    // Saving removes it.
    QVERIFY(recoveryFiles(data).isEmpty());
    driver->setText(Control::PrefixField, QStringLiteral("Vol"));
    // A change other than points, here the prefix, makes it again.
    QCOMPARE(recoveryFiles(data).size(), 1);
    driver->click(Control::SaveButton);
    driver->click(Control::QuitButton);
    driver.reset();
    QVERIFY(recoveryFiles(data).isEmpty());
    // Beyond the JSON files, no other file is left in the recovery folder.
    QVERIFY(QDir(data + QStringLiteral("/tst_recovery/recovery")).entryList(QDir::Files).isEmpty());
}

// The question is built for a fixed today, 14 December 2026. Dates in that year show as day/month,
// and other years add the year. With no route file the name reads "sans nom", and with no picture
// "l'image intégrée". Counts 0 and 1 take the singular "point", 42 the plural.
void TestRecovery::questionNamesTheRoute_data()
{
    QTest::addColumn<QString>("routeFile");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QDateTime>("kept");
    QTest::addColumn<QString>("question");
    const QString start = QStringLiteral("Reprendre le trajet non enregistré «\u00a0");
    QTest::newRow("no file, one point, this year")
            << QString() << 1 << QString() << QDateTime(QDate(2026, 12, 14), QTime(10, 32))
            << start + QStringLiteral("sans nom\u00a0» (1 point sur l'image intégrée, modifié le 14/12 à 10:32) ?");
    QTest::newRow("a file and a map, another year")
            << QStringLiteral("/cartes/tour.trajet") << 42 << QStringLiteral("/cartes/bretagne.jpg")
            << QDateTime(QDate(2025, 3, 5), QTime(9, 7))
            << start + QStringLiteral("tour.trajet\u00a0» (42 points sur bretagne.jpg, modifié le 05/03/2025 à 09:07) ?");
    QTest::newRow("no point")
            << QString() << 0 << QString() << QDateTime(QDate(2026, 1, 2), QTime(23, 59))
            << start + QStringLiteral("sans nom\u00a0» (0 point sur l'image intégrée, modifié le 02/01 à 23:59) ?");
}

void TestRecovery::questionNamesTheRoute()
{
    QFETCH(QString, routeFile);
    QFETCH(int, points);
    QFETCH(QString, picture);
    QFETCH(QDateTime, kept);
    QFETCH(QString, question);
    QTemporaryDir dir;
    // An orphan built by hand rather than read from a killed copy.
    Recovery::Orphan orphan;
    orphan.path = dir.filePath(QStringLiteral("1.json"));
    // The file exists for its modification time, which the question shows.
    WindowDriver::writeFile(orphan.path);
    QFile file(orphan.path);
    // Opened for writing so its modification time can be set to kept.
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(kept, QFileDevice::FileModificationTime));
    file.close();
    orphan.routeFile = routeFile;
    orphan.route.picture = picture;
    // Only the count matters, so every point is the same.
    for (int i = 0; i < points; ++i)
        orphan.route.points << RoutePoint::atTwips(QPoint(15, 15), 4, QColor(0, 0, 0));
    // Today is passed in, so the year rule does not depend on when the test runs.
    QCOMPARE(RouteFiling::recoveryQuestion(orphan, QDate(2026, 12, 14)), question);
}

// A route left by a copy whose vehicle picture has been deleted since is taken back
// whole, that leg without a vehicle, and the result line says so.
void TestRecovery::lostVehiclePictureCostsOnlyThatVehicle()
{
    // A recovery file written by hand, whose second leg has a picture vehicle, is taken back.
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString folder = data + QStringLiteral("/tst_recovery/recovery");
    QVERIFY(QDir().mkpath(folder));
    const QString picture = dir.filePath(QStringLiteral("camion.png"));
    // camion.png is never created, so the second leg's vehicle picture cannot be read.
    WindowDriver::writeFile(folder + QStringLiteral("/1.json"), QStringLiteral(R"({"routeFile": null, "route":
        {"format": "corvelin-trajet", "version": 2, "legs": [
         {"points": [{"x": 20, "y": 150, "width": 4, "color": "#ff0000"},
                     {"x": 200, "y": 150, "width": 4, "color": "#ff0000"}], "vehicle": "train"},
         {"points": [{"x": 300, "y": 40, "width": 4, "color": "#ff0000"}],
          "vehicle": {"picture": "%1", "size": 32}}]}})").arg(picture).toUtf8());
    auto driver = windowOn(data);
    driver->services.choices << RouteFiling::Take;
    driver->window().offerRecovery();
    QCOMPARE(driver->services.questions.size(), 1);
    QCOMPARE(driver->window().points().size(), 3);
    const QList<RouteLeg> legs = driver->window().document().legs();
    QCOMPARE(legs.size(), 2);
    // The first leg keeps its train; only the leg with the lost picture loses its vehicle.
    QCOMPARE(legs.at(0).vehicle, RouteLeg::Vehicle::Train);
    QCOMPARE(legs.at(1).vehicle, RouteLeg::Vehicle::None);
    QVERIFY2(driver->window().resultLine().text().contains(
                     QStringLiteral("L'image de véhicule «\u00a0camion.png\u00a0» ne se lit plus : son étape n'a "
                                    "plus de véhicule.")),
             qPrintable(driver->window().resultLine().text()));
}

// Not QTEST_MAIN, because the same executable also runs as the child copy.
int main(int argc, char *argv[])
{
    // The application exists before the branch, since the child shows a window too.
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("RECOVERY_CHILD"))
        return child();
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
