// Whatever is typed into the prefix, start number and frames fields before "GO":
// nothing crashes, nothing outside the sequence folder is written or deleted, and in
// the folder only the frames of the prefix go.

#include "WindowDriver.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QtTest>

namespace {

// Files around and in the sequence folder, relative to the temporary folder; each
// holds its own name. The ones outside are what a prefix that escaped would hit.
const QStringList outside = {"x0001.bmp", "Seq0001.bmp", "sibling/Seq0001.bmp",
                             "sibling/b0001.bmp"};
const QStringList inside = {"sequences/Seq0001.bmp", "sequences/Seq20001.bmp",
                            "sequences/Other0001.bmp", "sequences/notes.txt",
                            "sequences/a/b0001.bmp"};
// What consent deletes in the folder with the prefix Seq: Seq2 begins with Seq too.
const QStringList seqFrames = {"Seq0001.bmp", "Seq20001.bmp"};

QString longName(int length)
{
    return QString(length, QLatin1Char('A'));
}

QStringList named(const QString &prefix, const QStringList &numbers)
{
    QStringList names;
    for (const QString &number : numbers)
        names << prefix + number + QStringLiteral(".bmp");
    return names;
}

const QStringList twoFrames = {"0001", "0002"};

// As a user does: select all, erase, type. Control characters cannot be typed: they
// come in by pasting, which inserts the text the same way.
void enter(QLineEdit *field, const QString &text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar c : text) {
        if (c.unicode() < 32)
            field->insert(QString(c));
        else if (c.unicode() < 128)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}

class TestBadInput : public QObject
{
    Q_OBJECT

public:
    // Numbers are typed the French way here, "2,5" as well as "2.5".
    static void initMain()
    {
        qunsetenv("LC_ALL");
        qputenv("LC_NUMERIC", "fr_FR.UTF-8");
    }

private slots:
    void typedThenGo_data();
    void typedThenGo();
};

void TestBadInput::typedThenGo_data()
{
    QTest::addColumn<Control>("field");
    QTest::addColumn<QString>("typed");
    // What the field holds once typed: "Frames :" and "No départ :" take 2 characters.
    QTest::addColumn<QString>("shown");
    // A part of the one message expected, or empty when only the question about older
    // frames may come.
    QTest::addColumn<QString>("message");
    // Frames written, and files of the sequence folder deleted, by their names there.
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("deleted");

    const QString badPrefix = QStringLiteral("ne peut pas servir");
    const QString tooLong = QStringLiteral("trop long");
    const QString start = QStringLiteral("« No départ »");
    const QString frames = QStringLiteral("« Frames »");
    const QStringList none;
    auto row = [](const char *name, Control field, const QString &typed, const QString &shown,
                  const QString &message, const QStringList &frames, const QStringList &deleted) {
        QTest::newRow(name) << field << typed << shown << message << frames << deleted;
    };
    auto prefix = [&](const char *name, const QString &typed, const QString &message,
                      const QStringList &frames, const QStringList &deleted) {
        row(name, Control::PrefixField, typed, typed, message, frames, deleted);
    };

    prefix("Seq takes Seq2 along", "Seq", {}, WindowDriver::frameNames(1, 2), seqFrames);
    prefix("Seq2 keeps Seq", "Seq2", {}, named("Seq2", twoFrames), {"Seq20001.bmp"});
    prefix("Seq2x keeps Seq2", "Seq2x", {}, named("Seq2x", twoFrames), none);
    prefix("Other2 keeps Other", "Other2", {}, named("Other2", twoFrames), none);
    prefix("spaces around", " Seq2 ", {}, named("Seq2", twoFrames), {"Seq20001.bmp"});
    const QStringList allFrames = seqFrames + QStringList{"Other0001.bmp"};
    prefix("empty takes every BMP", "", {}, named("", twoFrames), allFrames);
    prefix("spaces only", "   ", {}, named("", twoFrames), allFrames);
    prefix("accents", "Été", {}, named("Été", twoFrames), none);
    prefix("star", "*", {}, named("*", twoFrames), none);
    prefix("question mark", "?", {}, named("?", twoFrames), none);
    prefix("bracket", "[", {}, named("[", twoFrames), none);
    prefix("newline", "a\nb", {}, named("a\nb", twoFrames), none);
    prefix("parent", "../x", badPrefix, none, none);
    prefix("sub-folder", "a/b", badPrefix, none, none);
    prefix("slash", "/", badPrefix, none, none);
    prefix("dot dot", "..", badPrefix, none, none);
    prefix("dot", ".", badPrefix, none, none);
    prefix("backslash", "..\\x", badPrefix, none, none);
    prefix("NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), badPrefix, none, none);
    // File names take 255 bytes: prefix, four digits and ".bmp".
    prefix("247 characters, the longest", longName(247), {}, named(longName(247), twoFrames), none);
    prefix("248 characters", longName(248), tooLong, none, none);
    prefix("300 characters", longName(300), tooLong, none, none);

    row("start letters", Control::StartField, "ab", "ab", start, none, none);
    row("start empty", Control::StartField, "", "", start, none, none);
    row("start spaces", Control::StartField, "  ", "  ", start, none, none);
    row("start sign alone", Control::StartField, "-", "-", start, none, none);
    row("start plus", Control::StartField, "+5", "+5", {}, WindowDriver::frameNames(5, 2), seqFrames);
    row("start minus", Control::StartField, "-5", "-5", {}, named("Seq", {"00-5", "00-4"}), seqFrames);
    row("start space first", Control::StartField, " 7", " 7", {}, WindowDriver::frameNames(7, 2), seqFrames);
    row("start decimal point", Control::StartField, "1.5", "1.", {}, WindowDriver::frameNames(1, 2), seqFrames);
    row("start decimal comma", Control::StartField, "2,5", "2,", {}, WindowDriver::frameNames(2, 2), seqFrames);
    row("start too long", Control::StartField, "123", "12", {}, WindowDriver::frameNames(12, 2), seqFrames);

    row("frames letters", Control::FramesField, "ab", "ab", frames, none, none);
    row("frames empty", Control::FramesField, "", "", frames, none, none);
    row("frames plus", Control::FramesField, "+2", "+2", {}, WindowDriver::frameNames(1, 4), seqFrames);
    row("frames minus", Control::FramesField, "-2", "-2", {}, none, seqFrames);
    // Halves go to the even neighbour: no frame at all.
    row("frames half with point", Control::FramesField, ".5", ".5", {}, none, seqFrames);
    row("frames half with comma", Control::FramesField, ",5", ",5", {}, none, seqFrames);
    row("frames too long", Control::FramesField, "123", "12", {}, WindowDriver::frameNames(1, 24), seqFrames);
}

void TestBadInput::typedThenGo()
{
    QFETCH(Control, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, deleted);
    WindowDriver driver;
    const QStringList fixtures = outside + inside;
    for (const QString &name : fixtures) {
        const QString path = driver.root() + QLatin1Char('/') + name;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        WindowDriver::writeFile(path, name.toUtf8());
    }
    driver.open();
    driver.draw({QPoint(20, 150), QPoint(380, 150)});
    auto *edit = qobject_cast<QLineEdit *>(driver.control(field));
    enter(edit, typed);
    QCOMPARE(edit->text(), shown);

    driver.go();

    const QList<ScriptedServices::Message> &messages = driver.services.messages;
    if (message.isEmpty()) {
        // The question about older frames, when there are some.
        for (const ScriptedServices::Message &question : messages)
            QVERIFY2(question.code == (Services::MessageCode::OkCancel | Services::MessageCode::Exclamation),
                     qPrintable(question.text));
        QCOMPARE(messages.size(), deleted.isEmpty() ? 0 : 1);
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].code, Services::MessageCode::Exclamation);
        QVERIFY2(messages[0].text.contains(message), qPrintable(messages[0].text));
    }

    const QString folder = QStringLiteral("sequences/");
    QStringList expected;
    for (const QString &name : fixtures) {
        if (!name.startsWith(folder) || !deleted.contains(name.mid(folder.size()))) {
            expected << name;
            QFile file(driver.root() + QLatin1Char('/') + name);
            QVERIFY2(file.open(QIODevice::ReadOnly) && file.readAll() == name.toUtf8(),
                     qPrintable(name + QStringLiteral(" lost its content")));
        }
    }
    for (const QString &name : frames) {
        expected << folder + name;
        QVERIFY2(QImage(driver.frame(name)).size() == QSize(400, 300), qPrintable(name));
    }
    expected.sort();
    QCOMPARE(driver.allFiles(), expected);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
