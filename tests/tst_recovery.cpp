#include "ScriptedServices.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "app/RouteFiling.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(300, 40)};

// The test program started again as a copy of the program with a window: it saves
// the route under ROUTE when given, draws three points, writes its canvas to IMAGE,
// says "ready" and runs until it is killed.
int child()
{
    ScriptedServices services;
    MainWindow window(qEnvironmentVariable("SEQUENCES"), services);
    window.show();
    const QString route = qEnvironmentVariable("ROUTE");
    if (!route.isEmpty()) {
        services.openAnswers << route;
        QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("CdeEnregistrer")), Qt::LeftButton);
    }
    for (const QPoint &point : threePoints)
        QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("Picture1")), Qt::LeftButton, {}, point);
    window.canvas().image().save(qEnvironmentVariable("IMAGE"), "PNG");
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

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
        environment.insert(QStringLiteral("ROUTE"), route);
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(), {});
    }
    ~Copy() { kill(); }

    bool ready()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(30000))
                return false;
        }
        return m_process.readLine() == "ready\n";
    }
    QImage canvas() const { return QImage(m_image); }
    // SIGKILL: no chance to tidy up.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QString m_image;
    QProcess m_process;
};

QStringList recoveryFiles(const QString &dataHome)
{
    return QDir(dataHome + QStringLiteral("/tst_recovery/recovery")).entryList({QStringLiteral("*.json")});
}

// A window of this process, sharing the given data folder.
std::unique_ptr<WindowDriver> windowOn(const QString &dataHome)
{
    auto driver = std::make_unique<WindowDriver>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    driver->open();
    return driver;
}

QStringList points(const MainWindow &window)
{
    QStringList records;
    for (int i = 0; i < window.pathList().count(); ++i)
        records << window.pathList().item(i);
    return records;
}

}

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void killedCopyIsOffered();
    void declinedRouteIsDeleted();
    void twoCopiesKeepTwoFiles();
    void quitKeepsOnlyUnsavedRoutes();
    void questionNamesTheRoute_data();
    void questionNamesTheRoute();
};

void TestRecovery::killedCopyIsOffered()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString route = dir.filePath(QStringLiteral("bretagne.trajet"));
    Copy copy(data, dir.path(), route);
    QVERIFY(copy.ready());
    QCOMPARE(recoveryFiles(data).size(), 1);
    copy.kill();

    // The question names the route and says when it was last kept.
    const QDateTime kept = QFileInfo(data + QStringLiteral("/tst_recovery/recovery/")
                                     + recoveryFiles(data).constFirst()).lastModified();
    auto driver = windowOn(data);
    driver->services.answers << Services::Ok;
    driver->window().offerRecovery();
    QCOMPARE(driver->services.messages.size(), 1);
    QCOMPARE(driver->services.messages[0].text,
             QStringLiteral("Reprendre le trajet non enregistré «\u00a0bretagne.trajet\u00a0» (3 points sur "
                            "l'image intégrée, modifié le %1 à %2) ?")
                     .arg(kept.toString(QStringLiteral("dd/MM")), kept.toString(QStringLiteral("HH:mm"))));
    QCOMPARE(driver->services.messages[0].code, Services::OkCancel | Services::Question);
    QCOMPARE(driver->window().pathList().count(), 3);
    QCOMPARE(driver->window().canvas().image(), copy.canvas().convertToFormat(QImage::Format_RGB32));
    // Still unsaved, under its file's name; the killed copy's file is now this one's.
    QVERIFY(driver->window().hasUnsavedChanges());
    QCOMPARE(driver->window().windowTitle(), QStringLiteral("bretagne.trajet* - Corvelin"));
    QCOMPARE(recoveryFiles(data), QStringList(QStringLiteral("%1.json").arg(QCoreApplication::applicationPid())));

    // Quit without saving: the next start offers it again, once.
    const QStringList recovered = points(driver->window());
    driver->window().close();
    driver.reset();
    driver = windowOn(data);
    driver->window().offerRecovery();
    QCOMPARE(driver->services.messages.size(), 1);
    QCOMPARE(points(driver->window()), recovered);
}

void TestRecovery::declinedRouteIsDeleted()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    Copy copy(data, dir.path());
    QVERIFY(copy.ready());
    copy.kill();

    auto driver = windowOn(data);
    driver->services.answers << Services::Cancel;
    driver->window().offerRecovery();
    QCOMPARE(driver->services.messages.size(), 1);
    QCOMPARE(driver->window().pathList().count(), 0);
    QVERIFY(recoveryFiles(data).isEmpty());
    driver.reset();

    driver = windowOn(data);
    driver->window().offerRecovery();
    QVERIFY(driver->services.messages.isEmpty());
}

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
    QVERIFY(driver->services.messages.isEmpty());
    QCOMPARE(recoveryFiles(data).size(), 2);
}

void TestRecovery::quitKeepsOnlyUnsavedRoutes()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    auto driver = windowOn(data);
    QVERIFY(recoveryFiles(data).isEmpty());
    driver->draw(threePoints);
    QCOMPARE(recoveryFiles(data).size(), 1);
    driver->saveAs(dir.filePath(QStringLiteral("a.trajet")));
    QVERIFY(recoveryFiles(data).isEmpty());
    driver->setText("Text1", QStringLiteral("Vol"));
    QCOMPARE(recoveryFiles(data).size(), 1);
    driver->click("CdeEnregistrer");
    driver->click("CdeQuit");
    driver.reset();
    QVERIFY(recoveryFiles(data).isEmpty());
    QVERIFY(QDir(data + QStringLiteral("/tst_recovery/recovery")).entryList(QDir::Files).isEmpty());
}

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
    Recovery::Orphan orphan;
    orphan.path = dir.filePath(QStringLiteral("1.json"));
    WindowDriver::writeFile(orphan.path);
    QFile file(orphan.path);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(kept, QFileDevice::FileModificationTime));
    file.close();
    orphan.routeFile = routeFile;
    orphan.route.picture = picture;
    for (int i = 0; i < points; ++i)
        orphan.route.points << QStringLiteral("15,15,4,0");
    QCOMPARE(RouteFiling::recoveryQuestion(orphan, QDate(2026, 12, 14)), question);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("RECOVERY_CHILD"))
        return child();
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
