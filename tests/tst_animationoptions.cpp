#include "WindowDriver.h"
#include "app/AnimationDialog.h"
#include "app/MainWindow.h"
#include "platform/Twips.h"
#include "sequence/AnimationOptions.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QSpinBox>
#include <QtTest>

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

AnimationOptions everythingChanged()
{
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.pace = AnimationOptions::Pace::Speed;
    options.holdStart = 9999;
    options.holdEnd = 12;
    options.marker = AnimationOptions::Marker::Car;
    options.fps = 120;
    options.output = Output::Kind::Overlay;
    return options;
}

}

class TestAnimationOptions : public QObject
{
    Q_OBJECT

private slots:
    void missingKeysTakeDefaults();
    void roundTrip();
    void badValueNamesItsKey_data();
    void badValueNamesItsKey();
    void dialogShowsAndReturnsOptions();
    void timePaceOnlyForTimedRoutes();
    void buttonOpensDialogAndNewStartRemembers();
};

void TestAnimationOptions::missingKeysTakeDefaults()
{
    QString error;
    const auto options = AnimationOptions::fromJson(json(R"({"holdEnd": 3, "later": true})"), &error);
    QVERIFY(options);
    AnimationOptions expected;
    expected.holdEnd = 3;
    QVERIFY(*options == expected);
    QVERIFY(error.isEmpty());
    QCOMPARE(AnimationOptions().toJson(),
             json(R"({"growth": "points", "pace": "segment", "holdStart": 0, "holdEnd": 0,
                      "marker": "none", "fps": 25, "output": "bmp"})"));
}

void TestAnimationOptions::roundTrip()
{
    const AnimationOptions options = everythingChanged();
    const QJsonObject written = options.toJson();
    QCOMPARE(written.value("growth").toString(), QStringLiteral("smooth"));
    QCOMPARE(written.value("marker").toString(), QStringLiteral("car"));
    QCOMPARE(written.value("output").toString(), QStringLiteral("overlay"));
    const auto read = AnimationOptions::fromJson(written, nullptr);
    QVERIFY(read && *read == options);
}

void TestAnimationOptions::badValueNamesItsKey_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("unknown growth") << QByteArray(R"({"growth": "jumps"})") << "animation.growth";
    QTest::newRow("growth not text") << QByteArray(R"({"growth": 1})") << "animation.growth";
    QTest::newRow("pace in capitals") << QByteArray(R"({"pace": "Speed"})") << "animation.pace";
    QTest::newRow("negative hold") << QByteArray(R"({"holdStart": -1})") << "animation.holdStart";
    QTest::newRow("hold too long") << QByteArray(R"({"holdEnd": 10000})") << "animation.holdEnd";
    QTest::newRow("hold as text") << QByteArray(R"({"holdEnd": "5"})") << "animation.holdEnd";
    QTest::newRow("fraction") << QByteArray(R"({"holdStart": 2.5})") << "animation.holdStart";
    QTest::newRow("unknown marker") << QByteArray(R"({"marker": "truck"})") << "animation.marker";
    QTest::newRow("fps 0") << QByteArray(R"({"fps": 0})") << "animation.fps";
    QTest::newRow("fps 121") << QByteArray(R"({"fps": 121})") << "animation.fps";
    QTest::newRow("fps null") << QByteArray(R"({"fps": null})") << "animation.fps";
    QTest::newRow("unknown output") << QByteArray(R"({"output": "gif"})") << "animation.output";
    QTest::newRow("output in capitals") << QByteArray(R"({"output": "MP4"})") << "animation.output";
    QTest::newRow("huge") << QByteArray(R"({"fps": 1e300})") << "animation.fps";
}

void TestAnimationOptions::badValueNamesItsKey()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QString error;
    QVERIFY(!AnimationOptions::fromJson(QJsonDocument::fromJson(text).object(), &error));
    QVERIFY2(error.contains(QStringLiteral("« %1 »").arg(key)), qPrintable(error));
}

void TestAnimationOptions::dialogShowsAndReturnsOptions()
{
    const AnimationOptions options = everythingChanged();
    AnimationDialog dialog(options);
    QVERIFY(dialog.options() == options);
    auto *growth = dialog.findChild<QComboBox *>("growth");
    auto *pace = dialog.findChild<QComboBox *>("pace");
    QVERIFY(pace->isEnabled());
    growth->setCurrentIndex(0);
    // Pace and rate belong to continuous growth only.
    QVERIFY(!pace->isEnabled());
    QVERIFY(!dialog.findChild<QSpinBox *>("fps")->isEnabled());
    // A video takes its frames at the rate, whatever the growth.
    auto *output = dialog.findChild<QComboBox *>("output");
    output->setCurrentIndex(output->findText(QStringLiteral("Vidéo MP4 (H.264)")));
    QVERIFY(dialog.findChild<QSpinBox *>("fps")->isEnabled());
    dialog.findChild<QSpinBox *>("holdStart")->setValue(7);
    AnimationOptions expected = options;
    expected.growth = AnimationOptions::Growth::Points;
    expected.holdStart = 7;
    expected.output = Output::Kind::Mp4;
    QVERIFY(dialog.options() == expected);
}

void TestAnimationOptions::timePaceOnlyForTimedRoutes()
{
    AnimationOptions options = everythingChanged();
    const int time = int(AnimationOptions::Pace::Time);
    QCOMPARE(AnimationDialog(options).findChild<QComboBox *>("pace")->findData(time), -1);

    options.pace = AnimationOptions::Pace::Time;
    AnimationDialog timed(options, true);
    QVERIFY(timed.options() == options);
    QCOMPARE(AnimationOptions::fromJson(options.toJson(), nullptr)->pace, AnimationOptions::Pace::Time);
    // A new route has no times: the pace remembered for it is the steady speed.
    AnimationDialog::remember(options);
    QCOMPARE(AnimationDialog::remembered().pace, AnimationOptions::Pace::Speed);
    AnimationDialog::remember(AnimationOptions());
}

void TestAnimationOptions::buttonOpensDialogAndNewStartRemembers()
{
    WindowDriver driver;
    driver.open();
    QWidget *button = driver.control("CdeAnimation");
    QCOMPARE(button->geometry(), Twips::toPixels(QRect(100, 5700, 800, 400)));
    QVERIFY(driver.window().animationOptions() == AnimationOptions());

    // Cancel changes nothing; OK keeps the options for this route and the next start.
    for (bool accept : {false, true}) {
        QTimer::singleShot(0, [accept] {
            auto *dialog = qobject_cast<AnimationDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QSpinBox *>("holdEnd")->setValue(40);
            accept ? dialog->accept() : dialog->reject();
        });
        driver.click("CdeAnimation");
        QCOMPARE(driver.window().animationOptions().holdEnd, accept ? 40 : 0);
    }
    driver.create();
    QCOMPARE(driver.window().animationOptions().holdEnd, 40);
}

QTEST_MAIN(TestAnimationOptions)
#include "tst_animationoptions.moc"
