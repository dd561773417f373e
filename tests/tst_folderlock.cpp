// One run per sequence folder: another copy holding the folder (a helper process taking
// the same lock), a copy killed while holding it, and the temporary files killed runs
// leave behind.

#include "WindowDriver.h"
#include "app/MainWindow.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(380, 150)};
// What a run killed in the middle of a frame leaves: part of a frame under a temporary name.
const QString leftover = QStringLiteral(".corvelin-part-3k9zq1");

// The other copy: started, it has taken the lock or found it held.
class OtherCopy
{
public:
    explicit OtherCopy(const QString &folder)
    {
        m_process.start(QStringLiteral(LOCKHOLDER_PROGRAM), {folder});
        m_process.waitForStarted();
        // Bounded: the helper answers at once, unless something is badly wrong.
        m_process.waitForReadyRead(10000);
        m_answer = QString::fromLatin1(m_process.readLine()).trimmed();
    }
    ~OtherCopy()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    QString answer() const { return m_answer; }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QString m_answer;
};

bool isWholeFrame(const QString &path)
{
    return QFileInfo(path).size() == 54 + 300 * 1200 && QImage(path).size() == QSize(400, 300);
}

}

class TestFolderLock : public QObject
{
    Q_OBJECT

private slots:
    void goWhileAnotherCopyRuns();
    void anotherCopyDuringGo();
    void killedCopy_data();
    void killedCopy();
};

void TestFolderLock::goWhileAnotherCopyRuns()
{
    WindowDriver driver;
    const QStringList older = WindowDriver::frameNames(1, 3);
    for (const QString &name : older)
        WindowDriver::writeFile(driver.frame(name));
    WindowDriver::writeFile(driver.frame(leftover));
    OtherCopy other(driver.sequences());
    QCOMPARE(other.answer(), QStringLiteral("taken"));
    // Its temporary file may be one it is writing: neither start-up nor GO touch it.
    driver.open();
    driver.draw(threePoints);

    driver.go();

    QCOMPARE(driver.services.messages.size(), 1);
    QVERIFY2(driver.services.messages[0].text.startsWith(
                     QStringLiteral("Une génération est déjà en cours dans ce dossier.")),
             qPrintable(driver.services.messages[0].text));
    QCOMPARE(driver.services.messages[0].code, Services::MessageCode::Exclamation);
    QCOMPARE(driver.sequenceFiles(), (QStringList{leftover, QStringLiteral(".corvelin.lock")} + older));
    for (const QString &name : older)
        QCOMPARE(QFileInfo(driver.frame(name)).size(), 3);
    QVERIFY(driver.control(Control::GoButton)->isEnabled());
}

void TestFolderLock::anotherCopyDuringGo()
{
    WindowDriver driver;
    WindowDriver::writeFile(driver.frame(WindowDriver::frameName(9)));
    driver.open();
    driver.setText(Control::FramesField, QStringLiteral("2"));
    driver.draw(threePoints);
    // The other copy presses GO during the run, then again, both before the frames are all there.
    QStringList answers;
    driver.services.onPump = [&] {
        if (answers.size() < 2 && QFileInfo::exists(driver.frame(WindowDriver::frameName(answers.size() * 3 + 1))))
            answers << OtherCopy(driver.sequences()).answer();
    };

    driver.go();

    QCOMPARE(answers, (QStringList{QStringLiteral("busy"), QStringLiteral("busy")}));
    QCOMPARE(driver.services.messages.size(), 1);
    QCOMPARE(driver.sequenceFiles(), WindowDriver::frameNames(1, 6));
    for (const QString &name : WindowDriver::frameNames(1, 6))
        QVERIFY2(isWholeFrame(driver.frame(name)), qPrintable(name));
    // Released at the end of the run: the other copy may go now.
    QCOMPARE(OtherCopy(driver.sequences()).answer(), QStringLiteral("taken"));
}

void TestFolderLock::killedCopy_data()
{
    QTest::addColumn<bool>("restart");
    QTest::newRow("start-up sweeps") << true;
    QTest::newRow("GO sweeps in a window opened before") << false;
}

void TestFolderLock::killedCopy()
{
    QFETCH(bool, restart);
    WindowDriver driver;
    // Files that look like ours but are not: a link and a folder of the same kind of name,
    // a file of another form, and a user's hidden file of a common kind of name. The
    // link's target is outside the folder.
    const QString outside = driver.root() + QStringLiteral("/target.part");
    WindowDriver::writeFile(outside);
    QVERIFY(QFile::link(outside, driver.frame(QStringLiteral(".corvelin-part-link"))));
    QVERIFY(QDir().mkpath(driver.frame(QStringLiteral(".corvelin-part-folder"))));
    WindowDriver::writeFile(driver.frame(QStringLiteral(".corvelin-part-x.bmp")));
    WindowDriver::writeFile(driver.frame(QStringLiteral(".part-3k9zq1")));
    if (!restart)
        driver.open();
    {
        OtherCopy killed(driver.sequences());
        QCOMPARE(killed.answer(), QStringLiteral("taken"));
        WindowDriver::writeFile(driver.frame(leftover), QByteArray(200000, 'x'));
        killed.kill();
    }
    QVERIFY(QFile::exists(driver.frame(QStringLiteral(".corvelin.lock"))));
    if (restart) {
        driver.open();
        QVERIFY(!QFile::exists(driver.frame(leftover)));
    }
    driver.draw(threePoints);

    driver.go();

    QVERIFY(driver.services.messages.isEmpty());
    QCOMPARE(driver.sequenceFiles(),
             (QStringList{QStringLiteral(".corvelin-part-link"), QStringLiteral(".corvelin-part-x.bmp"),
                          QStringLiteral(".part-3k9zq1"), QStringLiteral("Seq0001.bmp"), QStringLiteral("Seq0002.bmp"),
                          QStringLiteral("Seq0003.bmp")}));
    for (const QString &name : WindowDriver::frameNames(1, 3))
        QVERIFY2(isWholeFrame(driver.frame(name)), qPrintable(name));
    QVERIFY(QFileInfo(driver.frame(QStringLiteral(".corvelin-part-folder"))).isDir());
    QCOMPARE(QFileInfo(outside).size(), 3);
}

QTEST_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
