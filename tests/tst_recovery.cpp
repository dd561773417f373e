#include "ScriptedServices.h"
#include "WindowDriver.h"
#include "app/MainWindow.h"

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

    auto driver = windowOn(data);
    driver->services.answers << Services::Ok;
    driver->window().offerRecovery();
    QCOMPARE(driver->services.messages.size(), 1);
    QCOMPARE(driver->services.messages[0].text, QStringLiteral("Reprendre le trajet non enregistré ?"));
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

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("RECOVERY_CHILD"))
        return child();
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
