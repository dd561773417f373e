/*
 * Table-driven tests of FrameName. paddedNumber pads a frame number to four digits, and path joins
 * a folder, a prefix, the padded number and ".bmp". prefixProblem returns an empty string when the
 * prefix can name frames 1 to last for the given output kind, and a non-empty problem otherwise.
 */
#include "sequence/FrameName.h"

#include <QTemporaryDir>
#include <QtTest>

// Registers Output::Kind so it can be a QTest data column.
Q_DECLARE_METATYPE(Output::Kind)

class TestFrameName : public QObject
{
    Q_OBJECT

private slots:
    void paddedNumber_data();
    void paddedNumber();
    void path_data();
    void path();
    void prefixProblem_data();
    void prefixProblem();
};

void TestFrameName::paddedNumber_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << qint64(1) << "0001";
    QTest::newRow("42") << qint64(42) << "0042";
    QTest::newRow("999") << qint64(999) << "0999";
    QTest::newRow("1000") << qint64(1000) << "1000";
    // Numbers longer than four digits are kept whole, never cut.
    QTest::newRow("10000") << qint64(10000) << "10000";
    QTest::newRow("0") << qint64(0) << "0000";
    QTest::newRow("-5 keeps its sign inside the padding") << qint64(-5) << "00-5";
    QTest::newRow("past 16 bits") << qint64(40000) << "40000";
}

void TestFrameName::paddedNumber()
{
    QFETCH(qint64, number);
    QFETCH(QString, text);
    QCOMPARE(FrameName::paddedNumber(number), text);
}

void TestFrameName::path_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("path");
    QTest::newRow("Seq") << "Seq" << qint64(1) << "/f/sequences/Seq0001.bmp";
    // An empty prefix leaves just the padded number as the name.
    QTest::newRow("empty prefix") << "" << qint64(2) << "/f/sequences/0002.bmp";
    QTest::newRow("spaces inside") << "Mon trajet " << qint64(12) << "/f/sequences/Mon trajet 0012.bmp";
    // 32768 is past the signed 16-bit range; qint64 carries it unchanged.
    QTest::newRow("past 16 bits") << "Seq" << qint64(32768) << "/f/sequences/Seq32768.bmp";
}

void TestFrameName::path()
{
    QFETCH(QString, prefix);
    QFETCH(qint64, number);
    QFETCH(QString, path);
    QCOMPARE(FrameName::path(QStringLiteral("/f/sequences"), prefix, number), path);
}

void TestFrameName::prefixProblem_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<Output::Kind>("kind");
    QTest::newRow("Seq") << "Seq" << qint64(10) << true << Output::Kind::Bmp;
    QTest::newRow("empty") << "" << qint64(10) << true << Output::Kind::Bmp;
    QTest::newRow("spaces") << "Mon trajet" << qint64(10) << true << Output::Kind::Bmp;
    // Wildcard characters are accepted as they are.
    QTest::newRow("wildcards are plain characters") << "*?[" << qint64(10) << true << Output::Kind::Bmp;
    QTest::newRow("hidden name") << ".Seq" << qint64(10) << true << Output::Kind::Bmp;
    // A prefix holding either slash or a NUL, or equal to "." or "..", must be rejected.
    QTest::newRow("parent") << "../x" << qint64(10) << false << Output::Kind::Bmp;
    QTest::newRow("sub-folder") << "a/b" << qint64(10) << false << Output::Kind::Bmp;
    QTest::newRow("absolute") << "/tmp/x" << qint64(10) << false << Output::Kind::Bmp;
    QTest::newRow("backslash") << "a\\b" << qint64(10) << false << Output::Kind::Bmp;
    QTest::newRow("dot") << "." << qint64(10) << false << Output::Kind::Bmp;
    QTest::newRow("dot dot") << ".." << qint64(10) << false << Output::Kind::Bmp;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << qint64(10) << false
                         << Output::Kind::Bmp;
    // 255 bytes per name: 247 + 4 digits + ".bmp" fits, one more does not.
    QTest::newRow("longest") << QString(247, QLatin1Char('x')) << qint64(10) << true << Output::Kind::Bmp;
    QTest::newRow("too long") << QString(248, QLatin1Char('x')) << qint64(10) << false << Output::Kind::Bmp;
    // "10000" has five digits: 247 + 5 + 4 is 256 bytes, so the length is checked against the last
    // frame's number.
    QTest::newRow("too long at the last frame") << QString(247, QLatin1Char('x')) << qint64(10000) << false
                                                << Output::Kind::Bmp;
    // A video's longest name is the one a stop keeps: 243 + "-partiel.mp4".
    QTest::newRow("video, longest") << QString(243, QLatin1Char('x')) << qint64(10) << true << Output::Kind::Mp4;
    // 244 + 12 is 256 bytes, one over the limit.
    QTest::newRow("video, too long for its partial") << QString(244, QLatin1Char('x')) << qint64(10) << false
                                                     << Output::Kind::Mp4;
    // An empty prefix is usable for BMP frames but not for a MOV video.
    QTest::newRow("video, empty") << "" << qint64(10) << false << Output::Kind::Mov;
    // At two bytes per é, as in UTF-8, 124 characters make 248 bytes, the same as the too-long
    // row, although the name has only 132 characters.
    QTest::newRow("bytes, not characters") << QString(124, QChar(0xe9)) << qint64(10) << false << Output::Kind::Bmp;
}

void TestFrameName::prefixProblem()
{
    QFETCH(QString, prefix);
    QFETCH(qint64, last);
    QFETCH(bool, usable);
    QFETCH(Output::Kind, kind);
    // prefixProblem takes a folder path, so each row gets a real temporary folder, with frames
    // starting at 1.
    QTemporaryDir folder;
    const QString problem = FrameName::prefixProblem(folder.path(), prefix, 1, last, kind);
    // Only whether a problem is reported is compared, never its wording.
    QCOMPARE(problem.isEmpty(), usable);
}

QTEST_MAIN(TestFrameName)
#include "tst_framename.moc"
