/*
 * Checks which file names belong to a sequence prefix, and that deleting by prefix removes only
 * those files, inside the sequence folder only. belongsToPrefix gives name, prefix, extension and
 * form to two predicates. The rows show that isListedForGo takes the prefix followed by anything,
 * while isReplacedByOverwrite needs digits after the prefix and the extension in its exact case.
 * The deletion test builds a real folder with look-alike names inside and outside it, and runs
 * FileListing::deleteFiles for each scope. It then checks the count, that no failed path is set,
 * and which files survive.
 */
#include "platform/FileListing.h"
#include "platform/PrefixFiles.h"

#include <QtTest>

// Registered as metatypes so the enum columns can go through addColumn and QFETCH.
Q_DECLARE_METATYPE(PrefixFiles::Form)
Q_DECLARE_METATYPE(FileListing::Scope)

class TestPrefixFiles : public QObject
{
    Q_OBJECT

private slots:
    void belongsToPrefix_data();
    void belongsToPrefix();
    void deletionTakesOnlyThePrefixFiles_data();
    void deletionTakesOnlyThePrefixFiles();
};

void TestPrefixFiles::belongsToPrefix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<PrefixFiles::Form>("form");
    QTest::addColumn<bool>("listedForGo");
    QTest::addColumn<bool>("replacedByOverwrite");

    const auto frames = PrefixFiles::Form::Frames;
    // OneFile rows stand for the single video, which may end in -partiel but never carries a
    // number.
    const auto video = PrefixFiles::Form::OneFile;
    const QString bmp = QStringLiteral(".bmp");
    const QString mp4 = QStringLiteral(".mp4");
    QTest::newRow("a frame") << "Seq0001.bmp" << "Seq" << bmp << frames << true << true;
    QTest::newRow("more digits") << "Seq10000.bmp" << "Seq" << bmp << frames << true << true;
    // GO takes Volcan0001.bmp for the prefix Vol, since anything may follow the prefix.
    // --overwrite leaves it alone, because "can" is not digits.
    QTest::newRow("a longer name") << "Volcan0001.bmp" << "Vol" << bmp << frames << true << false;
    QTest::newRow("a minus sign") << "Seq00-5.bmp" << "Seq" << bmp << frames << true << false;
    // For frames, GO accepts .BMP but --overwrite only the exact .bmp. For the video, .MP4 is
    // taken by neither.
    QTest::newRow("extension in capitals") << "Seq0001.BMP" << "Seq" << bmp << frames << true << false;
    QTest::newRow("no number") << "Seq.bmp" << "Seq" << bmp << frames << true << false;
    QTest::newRow("prefix in another case") << "seq0001.bmp" << "Seq" << bmp << frames << false << false;
    QTest::newRow("another extension") << "Seq0001.png" << "Seq" << bmp << frames << false << false;
    // Prefix and extension together would read Seq.bmp.bmp, longer than the name, so neither rule
    // may match.
    QTest::newRow("prefix and extension overlap") << "Seq.bmp" << "Seq.bmp" << bmp << frames << false << false;
    QTest::newRow("empty prefix") << "0001.bmp" << "" << bmp << frames << true << true;
    // Prefix characters are matched literally, never as a pattern.
    QTest::newRow("wildcards are literal") << "Seq0001.bmp" << "S*" << bmp << frames << false << false;
    QTest::newRow("the video") << "Seq.mp4" << "Seq" << mp4 << video << true << true;
    QTest::newRow("the partial video") << "Seq-partiel.mp4" << "Seq" << mp4 << video << true << true;
    QTest::newRow("a numbered video") << "Seq0001.mp4" << "Seq" << mp4 << video << false << false;
    QTest::newRow("video in capitals") << "Seq.MP4" << "Seq" << mp4 << video << false << false;
}

void TestPrefixFiles::belongsToPrefix()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, extension);
    QFETCH(PrefixFiles::Form, form);
    QFETCH(bool, listedForGo);
    QFETCH(bool, replacedByOverwrite);
    QCOMPARE(PrefixFiles::isListedForGo(name, prefix, extension, form), listedForGo);
    QCOMPARE(PrefixFiles::isReplacedByOverwrite(name, prefix, extension, form), replacedByOverwrite);
}

void TestPrefixFiles::deletionTakesOnlyThePrefixFiles_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<FileListing::Scope>("scope");
    QTest::addColumn<QStringList>("deleted");
    const auto go = FileListing::Scope::Listed;
    const auto overwrite = FileListing::Scope::WrittenByRun;
    // Each path-like or pattern-like prefix expects the same result in both scopes. A slash or
    // backslash deletes nothing. *, ? and .. delete only the file whose name literally begins with
    // them.
    for (const auto scope : {go, overwrite}) {
        const char *name = scope == go ? "GO" : "--overwrite";
        QTest::addRow("%s, parent", name) << "../x" << scope << QStringList();
        QTest::addRow("%s, sub-folder", name) << "a/b" << scope << QStringList();
        QTest::addRow("%s, backslash", name) << "..\\x" << scope << QStringList();
        QTest::addRow("%s, star", name) << "*" << scope << QStringList{"*0001.bmp"};
        QTest::addRow("%s, question mark", name) << "?" << scope << QStringList{"?0001.bmp"};
        QTest::addRow("%s, dot dot", name) << ".." << scope << QStringList{"..0001.bmp"};
    }
    // GO takes the prefix then anything; --overwrite, digits only.
    QTest::newRow("GO, dot") << "." << go << QStringList{"..0001.bmp", ".0001.bmp"};
    // "." followed by digits only matches .0001.bmp. In ..0001.bmp a second dot stands where
    // digits are required.
    QTest::newRow("--overwrite, dot") << "." << overwrite << QStringList{".0001.bmp"};
}

void TestPrefixFiles::deletionTakesOnlyThePrefixFiles()
{
    // The prefix comes from a route file: the deletion itself must hold, whatever the
    // checks before it let through.
    QFETCH(QString, prefix);
    QFETCH(FileListing::Scope, scope);
    QFETCH(QStringList, deleted);
    // QTemporaryDir removes its tree when it goes out of scope, so each row starts from fresh
    // files.
    QTemporaryDir root;
    const QString folder = root.filePath("seq");
    QVERIFY(QDir().mkpath(folder + "/a"));
    // These files sit in the parent of the sequence folder, where a ../x or ..\x prefix would
    // point. Seq0001.bmp exists on both sides, so a match by name alone must still spare the outer
    // one.
    const QStringList outside{"x0001.bmp", "Seq0001.bmp"};
    // a/b0001.bmp lies in the sub-folder an a/b prefix would reach. The others are named after
    // each literal prefix, plus a0001.bmp and Seq0001.bmp, which no row deletes.
    const QStringList inside{"a/b0001.bmp", "*0001.bmp", "?0001.bmp", "a0001.bmp", "..0001.bmp", ".0001.bmp",
                             "Seq0001.bmp"};
    for (const QString &name : outside)
        QVERIFY(QFile(root.filePath(name)).open(QIODevice::WriteOnly));
    for (const QString &name : inside)
        QVERIFY(QFile(folder + "/" + name).open(QIODevice::WriteOnly));
    FileListing listing;
    listing.setFolder(folder);
    listing.setPrefix(prefix);

    const FileListing::Deletion deletion = listing.deleteFiles(scope);

    // The deletion count must equal the expected list exactly, no more and no fewer.
    QCOMPARE(deletion.deleted, int(deleted.size()));
    QVERIFY(deletion.failedPath.isEmpty());
    for (const QString &name : outside)
        QVERIFY2(QFileInfo::exists(root.filePath(name)), qPrintable(name));
    for (const QString &name : inside)
        QVERIFY2(QFileInfo::exists(folder + "/" + name) != deleted.contains(name), qPrintable(name));
}

QTEST_APPLESS_MAIN(TestPrefixFiles)

#include "tst_prefixfiles.moc"
