// Real write faults under "GO": a full disk, a folder turned read-only during the run,
// a plain file where the folder should be. The first two need mounts: they are made
// in a mount namespace private to this process, so none outlives it, even on a crash.

#include "WindowDriver.h"
#include "app/MainWindow.h"
#include "platform/Canvas.h"
#include "platform/FileListing.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// A 24-bit BMP of the built-in 400 x 300 picture: 54 bytes of headers, rows of 1200 bytes.
constexpr qint64 frameBytes = 54 + 300 * 1200;
const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(380, 150)};

QString systemError(int number)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QString lastError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), systemError(errno));
}

// The files of /proc that map users take their text in a single write.
bool writeTo(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Empty text when this process may mount from now on, otherwise why not. Must run
// while the process has a single thread: a user namespace cannot be entered later.
QString enterPrivateMountNamespace()
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // Root may mount; anyone else may in a user namespace of their own, where they are root.
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return lastError("neither root nor allowed to create a user namespace (unshare)");
        if (!writeTo("/proc/self/setgroups", "deny")
            || !writeTo("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !writeTo("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1"))
            return lastError("cannot map the user into its namespace");
    }
    // Mounts made here must not show up in the namespace we came from.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return lastError("cannot make the mounts private");
    return QString();
}

QString mountError(const QString &folder, int result)
{
    return result == 0 ? QString() : folder + QStringLiteral(": ") + systemError(errno);
}

QString mountTmpfs(const QString &folder, qint64 bytes, unsigned long flags = 0)
{
    const QByteArray size = "size=" + QByteArray::number(bytes);
    return mountError(folder, mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                                    flags, size.constData()));
}

QString bindOntoItself(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return mountError(folder, mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr));
}

QString remountBind(const QString &folder, bool readOnly)
{
    const QByteArray path = QFile::encodeName(folder);
    // A remount must repeat the flags it inherited (nosuid, nodev...): a user namespace
    // is not allowed to drop them.
    struct statvfs current = {};
    if (statvfs(path.constData(), &current) != 0)
        return mountError(folder, -1);
    unsigned long flags = (current.f_flag & ~ST_RDONLY) | MS_REMOUNT | MS_BIND;
    if (readOnly)
        flags |= MS_RDONLY;
    return mountError(folder, mount(nullptr, path.constData(), nullptr, flags, nullptr));
}

// The frame is there whole and decodes.
bool isWholeFrame(const QString &path)
{
    return QFileInfo(path).size() == frameBytes && QImage(path).size() == QSize(400, 300);
}

enum class Fault { DiskFull, ReadOnlyDuringRun, FolderIsAFile };

}

Q_DECLARE_METATYPE(Fault)

class TestWriteFaults : public QObject
{
    Q_OBJECT

public:
    static void initMain() { mountProblem() = enterPrivateMountNamespace(); }

private slots:
    void init();
    void faultThenRecovery_data();
    void faultThenRecovery();
    void videoOnFullDiskLeavesNothing();

private:
    static QString &mountProblem()
    {
        static QString problem;
        return problem;
    }
    void inject(Fault fault);
    void clear(Fault fault);

    std::unique_ptr<WindowDriver> m_driver;
    bool m_readOnly = false;
};

void TestWriteFaults::init()
{
    m_driver = std::make_unique<WindowDriver>();
    m_readOnly = false;
}

void TestWriteFaults::faultThenRecovery_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("failingFrame");
    QTest::addColumn<QString>("reason");
    // What is left under the temporary folder after the fault, and nothing else.
    QTest::addColumn<QStringList>("left");
    QTest::newRow("disk fills (tmpfs of 2.5 frames)")
            << Fault::DiskFull << 3 << "plus de place sur le disque"
            << QStringList{"sequences/Seq0001.bmp", "sequences/Seq0002.bmp"};
    QTest::newRow("read-only bind mount from the second frame on")
            << Fault::ReadOnlyDuringRun << 2 << "système de fichiers en lecture seule"
            // The run's lock file could not go either; the next run takes it over.
            << QStringList{"sequences/.corvelin.lock", "sequences/Seq0001.bmp"};
    QTest::newRow("sequences is a plain file")
            << Fault::FolderIsAFile << 1 << "un élément du chemin n'est pas un dossier" << QStringList{"sequences"};
}

void TestWriteFaults::faultThenRecovery()
{
    QFETCH(Fault, fault);
    QFETCH(int, failingFrame);
    QFETCH(QString, reason);
    QFETCH(QStringList, left);
    if (fault != Fault::FolderIsAFile && !mountProblem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("cannot mount here: ") + mountProblem()));
    WindowDriver &driver = *m_driver;
    // Undoing a mount that was never made fails harmlessly.
    const auto unmount = qScopeGuard([&] {
        umount2(QFile::encodeName(driver.sequences()).constData(), MNT_DETACH);
    });
    driver.open();
    driver.draw(threePoints);
    inject(fault);
    if (QTest::currentTestFailed())
        return;

    driver.go();

    QCOMPARE(driver.services.messages.size(), 1);
    const ScriptedServices::Message message = driver.services.messages.takeFirst();
    QCOMPARE(message.code, Services::MessageCode::Critical);
    QVERIFY2(message.text.contains(driver.frame(WindowDriver::frameName(failingFrame)))
                     && message.text.contains(reason),
             qPrintable(message.text));
    QCOMPARE(driver.allFiles(), left);
    const QStringList kept = WindowDriver::frameNames(1, failingFrame - 1);
    for (const QString &name : kept)
        QVERIFY2(isWholeFrame(driver.frame(name)), qPrintable(name));
    QCOMPARE(driver.window().frameListing().names(), kept);

    clear(fault);
    if (QTest::currentTestFailed())
        return;
    driver.go();

    // Only the question about the frames of the failed run, if it left any.
    QCOMPARE(driver.services.messages.size(), kept.isEmpty() ? 0 : 1);
    for (const ScriptedServices::Message &question : driver.services.messages)
        QCOMPARE(question.code, Services::MessageCode::OkCancel | Services::MessageCode::Exclamation);
    QCOMPARE(driver.sequenceFiles(), WindowDriver::frameNames(1, 3));
    for (const QString &name : WindowDriver::frameNames(1, 3))
        QVERIFY2(isWholeFrame(driver.frame(name)), qPrintable(name));
    QCOMPARE(driver.window().frameListing().names(), WindowDriver::frameNames(1, 3));
}

void TestWriteFaults::videoOnFullDiskLeavesNothing()
{
    if (!mountProblem().isEmpty())
        QSKIP(qPrintable(QStringLiteral("cannot mount here: ") + mountProblem()));
    WindowDriver &driver = *m_driver;
    const auto unmount = qScopeGuard([&] {
        umount2(QFile::encodeName(driver.sequences()).constData(), MNT_DETACH);
    });
    driver.open();
    AnimationOptions options;
    options.output = Output::Kind::Mov;
    options.holdEnd = 400;
    driver.window().setAnimationOptions(options);
    driver.draw(threePoints);
    // Room for the first frames of the video only.
    const QString problem = mountTmpfs(driver.sequences(), 64 * 1024);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    driver.go();

    QCOMPARE(driver.services.messages.size(), 1);
    const QString text = driver.services.messages.first().text;
    QVERIFY2(text.contains(driver.frame("Seq.mov")) && text.contains("plus de place sur le disque"),
             qPrintable(text));
    // Neither the video under its name nor its temporary file.
    QCOMPARE(driver.allFiles(), QStringList());
}

void TestWriteFaults::inject(Fault fault)
{
    WindowDriver &driver = *m_driver;
    switch (fault) {
    case Fault::DiskFull: {
        const QString problem = mountTmpfs(driver.sequences(), frameBytes * 5 / 2);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        break;
    }
    case Fault::ReadOnlyDuringRun: {
        // Once the second frame is drawn, before it is handed over: the first is then the
        // only one in flight, and is waited for. A mount of its own on top: the one below
        // holds the run's open lock file, and a mount with a file open for writing cannot
        // turn read-only.
        driver.services.onPump = [this, &driver] {
            const Canvas &canvas = driver.window().canvas();
            if (m_readOnly || canvas.image() == canvas.picture())
                return;
            const QString first = driver.frame(WindowDriver::frameName(1));
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(first); }));
            QString problem = bindOntoItself(driver.sequences());
            if (problem.isEmpty())
                problem = remountBind(driver.sequences(), true);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            m_readOnly = true;
        };
        break;
    }
    case Fault::FolderIsAFile: {
        QVERIFY(QDir(driver.sequences()).removeRecursively());
        QFile file(driver.sequences());
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    }
}

void TestWriteFaults::clear(Fault fault)
{
    WindowDriver &driver = *m_driver;
    switch (fault) {
    case Fault::DiskFull: {
        const QString problem = mountTmpfs(driver.sequences(), frameBytes * 8, MS_REMOUNT);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        break;
    }
    case Fault::ReadOnlyDuringRun: {
        QVERIFY(m_readOnly);
        driver.services.onPump = nullptr;
        const QString problem = remountBind(driver.sequences(), false);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        break;
    }
    case Fault::FolderIsAFile:
        QVERIFY(QFile::remove(driver.sequences()));
        QVERIFY(QDir().mkdir(driver.sequences()));
        break;
    }
}

QTEST_MAIN(TestWriteFaults)
#include "tst_writefaults.moc"
