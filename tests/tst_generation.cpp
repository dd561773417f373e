#include "ScriptedServices.h"
#include "app/Trajet.h"
#include "platform/Panel3D.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QColor routeColor(255, 0, 0);
// Three points on one line across the built-in 400 x 300 picture.
const QList<QPoint> threePoints = {QPoint(20, 150), QPoint(200, 150), QPoint(380, 150)};
const QPoint onSegment1(110, 150);
const QPoint onSegment2(290, 150);

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("old");
}

QString frameName(int number)
{
    return QStringLiteral("Seq%1.bmp").arg(number, 4, 10, QLatin1Char('0'));
}

QStringList frameNames(int first, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << frameName(first + i);
    return names;
}

// Makes a file undeletable even for root, and makes it deletable again on the way out.
class Immutable
{
public:
    explicit Immutable(const QString &path)
        : m_path(path)
    {
        m_done = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
    ~Immutable()
    {
        if (m_done)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    bool done() const { return m_done; }

private:
    QString m_path;
    bool m_done = false;
};

}

class TestGeneration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyRouteOnlyTellsSo();
    void confirmationCancelled_data();
    void confirmationCancelled();
    void consentDeletesThePrefixFramesFirst_data();
    void consentDeletesThePrefixFramesFirst();
    void framesShowEachStep();
    void numbering_data();
    void numbering();
    void settingThatIsNoNumber_data();
    void settingThatIsNoNumber();
    void hostilePrefixStaysInside_data();
    void hostilePrefixStaysInside();
    void frameThatCannotBeWritten_data();
    void frameThatCannotBeWritten();
    void writeFailureMidRunKeepsEarlierFrames();
    void deletionThatFails();
    void quitDuringRun();

private:
    QString sequences() const { return m_dir->path() + QStringLiteral("/sequences"); }
    QString frame(const QString &name) const { return sequences() + QLatin1Char('/') + name; }
    QWidget *control(const char *name) const;
    void setText(const char *name, const QString &text);
    void open();
    void draw(const QList<QPoint> &points);
    void go();
    // Every file under the temporary folder, relative to it, temporary files included.
    QStringList allFiles() const;
    QStringList sequenceFiles() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedServices> m_services;
    std::unique_ptr<Trajet> m_window;
};

void TestGeneration::init()
{
    m_window.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<ScriptedServices>();
    QVERIFY(QDir().mkpath(sequences()));
}

QWidget *TestGeneration::control(const char *name) const
{
    QWidget *widget = m_window->findChild<QWidget *>(QLatin1String(name));
    if (!widget)
        qWarning("no control %s", name);
    return widget;
}

void TestGeneration::setText(const char *name, const QString &text)
{
    qobject_cast<QLineEdit *>(control(name))->setText(text);
}

void TestGeneration::open()
{
    m_window = std::make_unique<Trajet>(sequences(), *m_services);
    m_window->show();
    qobject_cast<Panel3D *>(control("Echant"))->setBackColor(routeColor);
    setText("Text2", QStringLiteral("6"));
}

void TestGeneration::draw(const QList<QPoint> &points)
{
    for (const QPoint &point : points)
        QTest::mouseClick(control("Picture1"), Qt::LeftButton, {}, point);
}

void TestGeneration::go()
{
    QTest::mouseClick(control("Command2"), Qt::LeftButton);
}

QStringList TestGeneration::allFiles() const
{
    QStringList files;
    QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_dir->path()).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList TestGeneration::sequenceFiles() const
{
    QStringList files = QDir(sequences()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    return files;
}

void TestGeneration::emptyRouteOnlyTellsSo()
{
    touch(frame(QStringLiteral("Seq0001.bmp")));
    open();
    go();
    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, QStringLiteral("Tracez un trajet avant de générer !"));
    QCOMPARE(m_services->messages[0].code, 64);
    QCOMPARE(sequenceFiles(), QStringList(QStringLiteral("Seq0001.bmp")));
}

void TestGeneration::confirmationCancelled_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("text");
    QTest::newRow("one file") << QStringList{QStringLiteral("Seq0001.bmp")}
                              << QStringLiteral("Un fichier séquence (Seq0001.bmp) existe déjà !\n\n"
                                                "Voulez-vous le supprimer pour continuer ?");
    QTest::newRow("twelve files") << frameNames(1, 12)
                                  << QStringLiteral("Des fichiers séquences (de Seq0001.bmp à Seq0012.bmp) "
                                                    "existent déjà !\n\n"
                                                    "Voulez-vous les supprimer pour continuer ?");
}

void TestGeneration::confirmationCancelled()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, text);
    for (const QString &name : existing)
        touch(frame(name));
    open();
    draw(threePoints);
    const QImage drawn = m_window->canvas().image();
    QCOMPARE(drawn.pixelColor(onSegment2), routeColor);
    bool cleared = false;
    m_services->onPump = [&] { cleared = cleared || m_window->canvas().image() != drawn; };
    m_services->answers = {Services::Cancel};

    go();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].text, text);
    QCOMPARE(m_services->messages[0].code, 49);
    QCOMPARE(sequenceFiles(), existing);
    QVERIFY(!cleared);
    QCOMPARE(m_window->canvas().image(), drawn);
}

void TestGeneration::consentDeletesThePrefixFramesFirst_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("after");
    const QStringList others = {QStringLiteral("Other0001.bmp"), QStringLiteral("Seq0001.txt"),
                                QStringLiteral("Seq0001.bmp.txt")};
    QTest::newRow("Seq, foreign and longer names included")
            << "Seq"
            << others + QStringList{QStringLiteral("Seq0001.bmp"), QStringLiteral("Seq0500.bmp"),
                                    QStringLiteral("Seq2_0001.bmp"), QStringLiteral("Seq.BMP"),
                                    QStringLiteral("Sequence.bmp")}
            << others + QStringList{QStringLiteral("Seq0001.bmp"), QStringLiteral("Seq0002.bmp")};
    QTest::newRow("spaces around the prefix")
            << "  Vol "
            << QStringList{QStringLiteral("Volcan0001.bmp"), QStringLiteral("Seq0001.bmp")}
            << QStringList{QStringLiteral("Seq0001.bmp"), QStringLiteral("Vol0001.bmp"),
                           QStringLiteral("Vol0002.bmp")};
    QTest::newRow("empty prefix takes every BMP file")
            << ""
            << others + QStringList{QStringLiteral("Seq0001.bmp"), QStringLiteral("x.BMP")}
            << QStringList{QStringLiteral("0001.bmp"), QStringLiteral("0002.bmp"),
                           QStringLiteral("Seq0001.bmp.txt"), QStringLiteral("Seq0001.txt")};
    QTest::newRow("star is a plain character")
            << "*"
            << QStringList{QStringLiteral("*old.bmp"), QStringLiteral("a.bmp"), QStringLiteral("Seq0001.bmp")}
            << QStringList{QStringLiteral("*0001.bmp"), QStringLiteral("*0002.bmp"),
                           QStringLiteral("Seq0001.bmp"), QStringLiteral("a.bmp")};
    QTest::newRow("bracket is a plain character")
            << "["
            << QStringList{QStringLiteral("[x.bmp"), QStringLiteral("x.bmp")}
            << QStringList{QStringLiteral("[0001.bmp"), QStringLiteral("[0002.bmp"), QStringLiteral("x.bmp")};
}

void TestGeneration::consentDeletesThePrefixFramesFirst()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, after);
    for (const QString &name : existing)
        touch(frame(name));
    open();
    setText("Text1", prefix);
    draw(threePoints.mid(0, 2));
    const QString trimmed = prefix.trimmed();
    QStringList atFirstPump;
    m_services->onPump = [&] {
        if (atFirstPump.isEmpty())
            atFirstPump = sequenceFiles();
    };

    go();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].code, 49);
    for (const QString &name : atFirstPump)
        QVERIFY2(!name.startsWith(trimmed) || !name.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive),
                 qPrintable(name + QStringLiteral(" still there when the run began")));
    after.sort();
    QCOMPARE(sequenceFiles(), after);
    QCOMPARE(QImage(frame(trimmed + QStringLiteral("0001.bmp"))).size(), QSize(400, 300));
    QCOMPARE(m_window->frameListing().count(), 2);
}

void TestGeneration::framesShowEachStep()
{
    open();
    setText("Text4", QStringLiteral("2"));
    draw(threePoints);
    bool inputsLocked = true;
    m_services->onPump = [&] {
        inputsLocked = inputsLocked && !control("Command2")->isEnabled()
                && !control("Text1")->isEnabled() && !control("Picture1")->isEnabled()
                && control("CdeQuit")->isEnabled();
    };

    go();

    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(sequenceFiles(), frameNames(1, 6));
    const QImage background = m_window->canvas().picture();
    for (int number = 1; number <= 6; ++number) {
        QFile file(frame(frameName(number)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Uncompressed 24-bit BMP: "BM", 24 bits per pixel, compression 0.
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), quint32(0));

        const QImage image = QImage::fromData(bytes, "BMP");
        QCOMPARE(image.size(), QSize(400, 300));
        const int step = (number - 1) / 2;
        QCOMPARE(image.pixelColor(onSegment1), step >= 1 ? routeColor : background.pixelColor(onSegment1));
        QCOMPARE(image.pixelColor(onSegment2), step >= 2 ? routeColor : background.pixelColor(onSegment2));
    }
    QVERIFY(inputsLocked);
    QVERIFY(control("Command2")->isEnabled());
    QVERIFY(control("Picture1")->isEnabled());
    QCOMPARE(m_window->frameListing().names(), frameNames(1, 6));
}

void TestGeneration::numbering_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<int>("points");
    QTest::addColumn<QStringList>("names");
    QStringList wide;
    for (int number = 98; number <= 394; ++number)
        wide << frameName(number);
    QTest::newRow("98, 99 frames, 3 points") << "98" << "99" << 3 << wide;
    QTest::newRow("start 0") << "0" << "1" << 2 << QStringList{"Seq0000.bmp", "Seq0001.bmp"};
    QTest::newRow("negative start")
            << "-2" << "2" << 2
            << QStringList{"Seq00-1.bmp", "Seq00-2.bmp", "Seq0000.bmp", "Seq0001.bmp"};
    QTest::newRow("one point") << "1" << "3" << 1 << frameNames(1, 3);
    QTest::newRow("0 frames") << "1" << "0" << 3 << QStringList();
    QTest::newRow("negative frames") << "1" << "-3" << 3 << QStringList();
}

void TestGeneration::numbering()
{
    QFETCH(QString, start);
    QFETCH(QString, frames);
    QFETCH(int, points);
    QFETCH(QStringList, names);
    open();
    setText("Text3", start);
    setText("Text4", frames);
    draw(threePoints.mid(0, points));
    const QImage drawn = m_window->canvas().image();
    bool cleared = false;
    m_services->onPump = [&] {
        cleared = cleared || m_window->canvas().image() == m_window->canvas().picture();
    };

    go();

    QVERIFY(m_services->messages.isEmpty());
    QCOMPARE(sequenceFiles(), names);
    // The route is drawn again from a clear canvas, whether or not frames are written.
    QVERIFY(cleared);
    QCOMPARE(m_window->canvas().image(), drawn);
}

void TestGeneration::settingThatIsNoNumber_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("frames");
    QTest::addColumn<QString>("field");
    QTest::newRow("start letters") << "ab" << "1" << "« No départ : »";
    QTest::newRow("start empty") << " " << "1" << "« No départ : »";
    QTest::newRow("frames letters") << "1" << "x" << "« Frames : »";
    QTest::newRow("frames empty") << "1" << "" << "« Frames : »";
}

void TestGeneration::settingThatIsNoNumber()
{
    QFETCH(QString, start);
    QFETCH(QString, frames);
    QFETCH(QString, field);
    touch(frame(QStringLiteral("Seq0001.bmp")));
    open();
    draw(threePoints);
    const QImage drawn = m_window->canvas().image();
    setText("Text3", start);
    setText("Text4", frames);

    go();

    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY2(m_services->messages[0].text.contains(field), qPrintable(m_services->messages[0].text));
    QCOMPARE(sequenceFiles(), QStringList(QStringLiteral("Seq0001.bmp")));
    QCOMPARE(m_window->canvas().image(), drawn);
}

void TestGeneration::hostilePrefixStaysInside_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("parent") << "../x";
    QTest::newRow("sub-folder") << "a/b";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("backslash") << "..\\x";
    QTest::newRow("absolute") << "ABSOLUTE/x";
}

void TestGeneration::hostilePrefixStaysInside()
{
    QFETCH(QString, prefix);
    prefix.replace(QStringLiteral("ABSOLUTE"), m_dir->path());
    // Files a prefix reaching outside would match or overwrite.
    QVERIFY(QDir().mkpath(sequences() + QStringLiteral("/a")));
    for (const char *name : {"x0001.bmp", "sequences/a/b0001.bmp", "sequences/..0001.bmp",
                             "sequences/.0001.bmp", "sequences/Seq0001.bmp"})
        touch(m_dir->path() + QLatin1Char('/') + QLatin1String(name));
    const QStringList before = allFiles();
    open();
    setText("Text1", prefix);
    draw(threePoints);

    go();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].code, int(Services::Exclamation));
    QVERIFY2(m_services->messages[0].text.contains(QStringLiteral("préfixe")),
             qPrintable(m_services->messages[0].text));
    QCOMPARE(allFiles(), before);
}

void TestGeneration::frameThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("folderIsAFile");
    QTest::newRow("folder missing") << false;
    QTest::newRow("folder is a plain file") << true;
}

void TestGeneration::frameThatCannotBeWritten()
{
    QFETCH(bool, folderIsAFile);
    open();
    draw(threePoints);
    QVERIFY(QDir(sequences()).removeRecursively());
    if (folderIsAFile)
        touch(sequences());
    const QStringList before = allFiles();

    go();

    QCOMPARE(m_services->messages.size(), 1);
    QCOMPARE(m_services->messages[0].code, int(Services::Critical));
    QVERIFY2(m_services->messages[0].text.contains(frame(QStringLiteral("Seq0001.bmp"))),
             qPrintable(m_services->messages[0].text));
    QCOMPARE(allFiles(), before);
    QCOMPARE(m_window->frameListing().count(), 0);
    QVERIFY(control("Command2")->isEnabled());
}

void TestGeneration::writeFailureMidRunKeepsEarlierFrames()
{
    // A folder under the name of frame 3: frames 1 and 2 can be written, 3 cannot.
    QVERIFY(QDir().mkpath(frame(QStringLiteral("Seq0003.bmp"))));
    open();
    setText("Text4", QStringLiteral("2"));
    draw(threePoints);

    go();

    QCOMPARE(m_services->messages.size(), 1);
    QVERIFY2(m_services->messages[0].text.contains(frame(QStringLiteral("Seq0003.bmp"))),
             qPrintable(m_services->messages[0].text));
    QCOMPARE(sequenceFiles(), frameNames(1, 2));
    QVERIFY(QFileInfo(frame(QStringLiteral("Seq0003.bmp"))).isDir());
    QVERIFY(QDir(frame(QStringLiteral("Seq0003.bmp"))).isEmpty());
    QCOMPARE(m_window->frameListing().names(), frameNames(1, 2));
}

void TestGeneration::deletionThatFails()
{
    for (const QString &name : frameNames(1, 3))
        touch(frame(name));
    Immutable locked(frame(frameName(2)));
    if (!locked.done())
        QSKIP("cannot make a file undeletable here (chattr needs root on ext2/3/4)");
    open();
    draw(threePoints);
    const QImage drawn = m_window->canvas().image();

    go();

    QCOMPARE(m_services->messages.size(), 2);
    QCOMPARE(m_services->messages[1].code, int(Services::Critical));
    QVERIFY2(m_services->messages[1].text.contains(frame(frameName(2))),
             qPrintable(m_services->messages[1].text));
    QVERIFY(sequenceFiles().contains(frameName(2)));
    QCOMPARE(QFileInfo(frame(frameName(2))).size(), 3);
    QCOMPARE(m_window->canvas().image(), drawn);
    QVERIFY(!sequenceFiles().contains(frameName(1)));
}

void TestGeneration::quitDuringRun()
{
    open();
    setText("Text4", QStringLiteral("2"));
    draw(threePoints + QList<QPoint>{QPoint(380, 280)});
    int pumps = 0;
    m_services->onPump = [&] {
        if (++pumps == 4)
            QTest::mouseClick(control("CdeQuit"), Qt::LeftButton);
    };

    go();

    QVERIFY(!m_window->isVisible());
    // The batch in hand is finished, nothing after it is started.
    const QStringList files = sequenceFiles();
    QVERIFY2(files.size() >= 2 && files.size() < 8 && files.size() % 2 == 0, qPrintable(files.join(' ')));
    QCOMPARE(files, frameNames(1, int(files.size())));
    for (const QString &name : files)
        QCOMPARE(QImage(frame(name)).size(), QSize(400, 300));
}

QTEST_MAIN(TestGeneration)
#include "tst_generation.moc"
