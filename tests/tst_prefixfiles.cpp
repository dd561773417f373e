#include "platform/PrefixFiles.h"

#include <QtTest>

Q_DECLARE_METATYPE(PrefixFiles::Form)

class TestPrefixFiles : public QObject
{
    Q_OBJECT

private slots:
    void belongsToPrefix_data();
    void belongsToPrefix();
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
    const auto video = PrefixFiles::Form::OneFile;
    const QString bmp = QStringLiteral(".bmp");
    const QString mp4 = QStringLiteral(".mp4");
    QTest::newRow("a frame") << "Seq0001.bmp" << "Seq" << bmp << frames << true << true;
    QTest::newRow("more digits") << "Seq10000.bmp" << "Seq" << bmp << frames << true << true;
    QTest::newRow("a longer name") << "Volcan0001.bmp" << "Vol" << bmp << frames << true << false;
    QTest::newRow("a minus sign") << "Seq00-5.bmp" << "Seq" << bmp << frames << true << false;
    QTest::newRow("extension in capitals") << "Seq0001.BMP" << "Seq" << bmp << frames << true << false;
    QTest::newRow("no number") << "Seq.bmp" << "Seq" << bmp << frames << true << false;
    QTest::newRow("prefix in another case") << "seq0001.bmp" << "Seq" << bmp << frames << false << false;
    QTest::newRow("another extension") << "Seq0001.png" << "Seq" << bmp << frames << false << false;
    QTest::newRow("prefix and extension overlap") << "Seq.bmp" << "Seq.bmp" << bmp << frames << false << false;
    QTest::newRow("empty prefix") << "0001.bmp" << "" << bmp << frames << true << true;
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

QTEST_APPLESS_MAIN(TestPrefixFiles)

#include "tst_prefixfiles.moc"
