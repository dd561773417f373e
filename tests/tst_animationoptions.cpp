/*
 * Tests the animation options: their JSON form, the dialog that edits them, and the main window's
 * button that opens that dialog. Helpers build a fixed three-point FramePlan, parse JSON text, and
 * produce options with every field moved off its default. The JSON tests cover defaults for
 * missing keys, round trips, keys written only when in use, and errors that name the offending key
 * path. The dialog tests reach controls through WindowDriver::control or by object name, then
 * check enablement, clamping, unit conversion and the total-length text. AnimationDialog::remember
 * and remembered share static state, which timePaceOnlyForTimedRoutes sets back to default options
 * before it ends.
 */
#include "WindowDriver.h"
#include "app/AnimationDialog.h"
#include "app/MainWindow.h"
#include "platform/Twips.h"
#include "sequence/AnimationOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QJsonDocument>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

namespace {

// The plan of a route of 3 points.
FramePlan threePoints(const AnimationOptions &options, qint64 framesPerPoint)
{
    // Two segments along the x axis share (10, 0), giving the three points. FramePlan takes the
    // start point, the segments, the options and the frames per point.
    const QList<RouteSegment> segments{{QPointF(0, 0), QPointF(10, 0)}, {QPointF(10, 0), QPointF(20, 0)}};
    return FramePlan(QPointF(0, 0), segments, options, framesPerPoint);
}

QJsonObject json(const char *text)
{
    // Text that is not a JSON object yields an empty QJsonObject, which fromJson reads as all
    // defaults.
    return QJsonDocument::fromJson(text).object();
}

AnimationOptions everythingChanged()
{
    // Every field differs from its default, so a comparison catches any field that is dropped or
    // swapped. holdStart 9999 and fps 120 sit at the largest values the error rows below still
    // allow.
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    options.pace = AnimationOptions::Pace::Speed;
    options.holdStart = 9999;
    options.holdEnd = 12;
    options.marker = AnimationOptions::Marker::Car;
    options.fps = 120;
    options.output = Output::Kind::Overlay;
    options.camera.size = QSize(1080, 1920);
    options.camera.mode = CameraOptions::Mode::Follow;
    options.camera.zoom = 0.75;
    options.camera.overview = false;
    options.camera.ease = 0.5;
    options.camera.smoothing = 10;
    // The order is low, high, screenSpeed, matching the JSON keys min, max, screenSpeed. These
    // settings are set here even though the zoom stays fixed.
    options.camera.autoZoom = {0.2, 3, 0.5};
    options.camera.background = qRgb(0x12, 0x34, 0x56);
    return options;
}

}

class TestAnimationOptions : public QObject
{
    Q_OBJECT

private slots:
    void missingKeysTakeDefaults();
    void roundTrip();
    void secondsWrittenOnlyInUse();
    void automaticZoomWrittenOnlyInUse();
    void badValueNamesItsKey_data();
    void badValueNamesItsKey();
    void dialogShowsAndReturnsOptions();
    void dialogChoosesTheAutomaticZoom();
    void dialogTellsLengthsInSeconds();
    void holdKeepsItsLengthAcrossUnits_data();
    void holdKeepsItsLengthAcrossUnits();
    void timePaceOnlyForTimedRoutes();
    void buttonOpensDialogAndNewStartRemembers();
};

void TestAnimationOptions::missingKeysTakeDefaults()
{
    QString error;
    // The unknown key "later" is ignored and raises no error.
    const auto options = AnimationOptions::fromJson(json(R"({"holdEnd": 3, "later": true})"), &error);
    QVERIFY(options);
    AnimationOptions expected;
    expected.holdEnd = 3;
    QVERIFY(*options == expected);
    QVERIFY(error.isEmpty());
    // The same within the camera's object: what is missing is the default.
    const auto framed = AnimationOptions::fromJson(json(R"({"camera": {"size": "1080x1920"}})"), nullptr);
    QVERIFY(framed);
    expected = AnimationOptions();
    expected.camera.size = QSize(1080, 1920);
    QVERIFY(*framed == expected);
    // The defaults write every top-level and camera key, except the keys in seconds and autoZoom,
    // which appear only when in use.
    QCOMPARE(AnimationOptions().toJson(),
             json(R"({"growth": "points", "pace": "segment", "holdStart": 0, "holdEnd": 0,
                      "marker": "none", "fps": 25, "output": "bmp",
                      "camera": {"size": "map", "mode": "whole", "zoom": 1, "overview": true,
                                 "ease": 2, "smoothing": 1, "background": 0}})"));
}

void TestAnimationOptions::roundTrip()
{
    const AnimationOptions options = everythingChanged();
    const QJsonObject written = options.toJson();
    QCOMPARE(written.value("growth").toString(), QStringLiteral("smooth"));
    QCOMPARE(written.value("marker").toString(), QStringLiteral("car"));
    QCOMPARE(written.value("output").toString(), QStringLiteral("overlay"));
    const QJsonObject camera = written.value("camera").toObject();
    QCOMPARE(camera.value("size").toString(), QStringLiteral("1080x1920"));
    QCOMPARE(camera.value("mode").toString(), QStringLiteral("follow"));
    // A colour value, red in the lowest byte.
    QCOMPARE(camera.value("background").toInt(), 0x563412);
    const auto read = AnimationOptions::fromJson(written, nullptr);
    // Reading back what was written must give equal options, so no field may be lost on the way.
    QVERIFY(read && *read == options);
}

void TestAnimationOptions::automaticZoomWrittenOnlyInUse()
{
    // "auto" in place of the zoom; its settings only away from their defaults, and kept
    // when the zoom is fixed again.
    AnimationOptions options = everythingChanged();
    options.camera.automaticZoom = true;
    options.camera.autoZoom = CameraOptions::AutoZoom();
    // With automatic zoom and default autoZoom settings, the zoom becomes the string "auto" and no
    // autoZoom object is written.
    QJsonObject camera = options.toJson().value("camera").toObject();
    QCOMPARE(camera.value("zoom").toString(), QStringLiteral("auto"));
    QVERIFY(!camera.contains("autoZoom"));
    // The key holds one zoom: the fixed one is not kept beside "auto".
    AnimationOptions automatic = options;
    // Only "auto" is stored, so reading back gives the default fixed zoom in place of 0.75.
    automatic.camera.zoom = CameraOptions().zoom;
    QVERIFY(AnimationOptions::fromJson(options.toJson(), nullptr) == automatic);
    options.camera.automaticZoom = false;
    // With the zoom fixed again, settings away from their defaults are still written beside the
    // numeric zoom.
    options.camera.autoZoom = {0.05, 8, 1.5};
    camera = options.toJson().value("camera").toObject();
    QCOMPARE(camera.value("zoom").toDouble(), 0.75);
    QCOMPARE(camera.value("autoZoom").toObject(), json(R"({"min": 0.05, "max": 8, "screenSpeed": 1.5})"));
    QVERIFY(AnimationOptions::fromJson(options.toJson(), nullptr) == options);
    // A partial autoZoom object fills its missing keys with defaults.
    const auto partial = AnimationOptions::fromJson(json(R"({"camera": {"zoom": "auto", "autoZoom": {"max": 4}}})"),
                                                    nullptr);
    QVERIFY(partial && partial->camera.automaticZoom);
    QCOMPARE(partial->camera.autoZoom.high, 4.0);
    QCOMPARE(partial->camera.autoZoom.low, CameraOptions::AutoZoom().low);
}

void TestAnimationOptions::secondsWrittenOnlyInUse()
{
    AnimationOptions options = everythingChanged();
    // The time pace brings in duration and maxPause. holdEndSeconds replaces holdEnd, while
    // holdStart stays in frames.
    options.pace = AnimationOptions::Pace::Time;
    options.duration = 12.5;
    options.holdEndSeconds = 2;
    options.maxPause = 4;
    const QJsonObject written = options.toJson();
    QCOMPARE(written.value("duration").toDouble(), 12.5);
    QCOMPARE(written.value("holdEndSeconds").toDouble(), 2.0);
    QCOMPARE(written.value("maxPause").toDouble(), 4.0);
    // Each hold in its one unit.
    QVERIFY(!written.contains("holdEnd") && !written.contains("holdStartSeconds"));
    // holdStartSeconds is unset, so the start hold is written in frames.
    QCOMPARE(written.value("holdStart").toInt(), 9999);
    QVERIFY(AnimationOptions::fromJson(written, nullptr) == options);

    // A file whose holds were in seconds, stored again with holds in frames, keeps no
    // length in seconds beside them, but keeps a later version's keys.
    QJsonObject route{{"animation", QJsonObject{{"holdStartSeconds", 1}, {"duration", 30}, {"maxPause", 2},
                                                {"trail", "dots"}}}};
    const AnimationOptions inFrames = everythingChanged();
    // storeInRouteKeys merges into the route's existing "animation" object instead of replacing
    // it, which is why "trail" survives.
    inFrames.storeInRouteKeys(route);
    const QJsonObject animation = route.value("animation").toObject();
    for (const char *gone : {"holdStartSeconds", "holdEndSeconds", "duration", "maxPause"})
        QVERIFY2(!animation.contains(gone), gone);
    QCOMPARE(animation.value("trail").toString(), QStringLiteral("dots"));
    QVERIFY(AnimationOptions::fromRouteKeys(route, nullptr) == inFrames);
    // Storing the options in seconds over the same route brings their keys in seconds back.
    options.storeInRouteKeys(route);
    QVERIFY(AnimationOptions::fromRouteKeys(route, nullptr) == options);

    // The limit on pauses is kept for another pace, where it does nothing.
    const auto speed = AnimationOptions::fromJson(json(R"({"pace": "speed", "maxPause": 5})"), nullptr);
    QVERIFY(speed && speed->maxPause == 5.0);
}

void TestAnimationOptions::badValueNamesItsKey_data()
{
    // Each row holds an animation object's JSON and the dotted key path the error must quote. The
    // path starts with "animation." even though fromJson is given that object itself.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("unknown growth") << QByteArray(R"({"growth": "jumps"})") << "animation.growth";
    QTest::newRow("growth not text") << QByteArray(R"({"growth": 1})") << "animation.growth";
    QTest::newRow("pace in capitals") << QByteArray(R"({"pace": "Speed"})") << "animation.pace";
    // Holds in frames are whole numbers from 0 to 9999. The rows below reject −1, 10000, a string
    // and 2.5.
    QTest::newRow("negative hold") << QByteArray(R"({"holdStart": -1})") << "animation.holdStart";
    QTest::newRow("hold too long") << QByteArray(R"({"holdEnd": 10000})") << "animation.holdEnd";
    QTest::newRow("hold as text") << QByteArray(R"({"holdEnd": "5"})") << "animation.holdEnd";
    QTest::newRow("fraction") << QByteArray(R"({"holdStart": 2.5})") << "animation.holdStart";
    // The duration must be above 0 and at most 3600 seconds. null counts as a bad value, not as a
    // missing key.
    QTest::newRow("duration 0") << QByteArray(R"({"duration": 0})") << "animation.duration";
    QTest::newRow("negative duration") << QByteArray(R"({"duration": -12})") << "animation.duration";
    QTest::newRow("duration over an hour") << QByteArray(R"({"duration": 3600.5})") << "animation.duration";
    QTest::newRow("duration as text") << QByteArray(R"({"duration": "12"})") << "animation.duration";
    QTest::newRow("duration null") << QByteArray(R"({"duration": null})") << "animation.duration";
    QTest::newRow("negative hold in seconds") << QByteArray(R"({"holdStartSeconds": -0.5})") << "animation.holdStartSeconds";
    QTest::newRow("hold over 600 s") << QByteArray(R"({"holdEndSeconds": 601})") << "animation.holdEndSeconds";
    QTest::newRow("hold in seconds as text") << QByteArray(R"({"holdEndSeconds": "2"})") << "animation.holdEndSeconds";
    // maxPause must be positive, under any pace.
    QTest::newRow("maxPause 0") << QByteArray(R"({"pace": "time", "maxPause": 0})") << "animation.maxPause";
    QTest::newRow("negative maxPause") << QByteArray(R"({"maxPause": -3})") << "animation.maxPause";
    QTest::newRow("maxPause as text") << QByteArray(R"({"maxPause": "5"})") << "animation.maxPause";
    // Both units of one hold, whatever their values.
    QTest::newRow("start in both units") << QByteArray(R"({"holdStart": 0, "holdStartSeconds": 0})")
                                         << "animation.holdStartSeconds";
    QTest::newRow("end in both units") << QByteArray(R"({"holdEndSeconds": 2, "holdEnd": 50})")
                                       << "animation.holdEndSeconds";
    QTest::newRow("both units, one bad") << QByteArray(R"({"holdEnd": -1, "holdEndSeconds": 2})")
                                         << "animation.holdEndSeconds";
    QTest::newRow("unknown marker") << QByteArray(R"({"marker": "truck"})") << "animation.marker";
    // fps runs from 1 to 120, and 1e300 is rejected rather than overflowing.
    QTest::newRow("fps 0") << QByteArray(R"({"fps": 0})") << "animation.fps";
    QTest::newRow("fps 121") << QByteArray(R"({"fps": 121})") << "animation.fps";
    QTest::newRow("fps null") << QByteArray(R"({"fps": null})") << "animation.fps";
    QTest::newRow("unknown output") << QByteArray(R"({"output": "gif"})") << "animation.output";
    QTest::newRow("output in capitals") << QByteArray(R"({"output": "MP4"})") << "animation.output";
    QTest::newRow("huge") << QByteArray(R"({"fps": 1e300})") << "animation.fps";
    QTest::newRow("camera not an object") << QByteArray(R"({"camera": "follow"})") << "animation.camera";
    const QString size = QStringLiteral("animation.camera.size");
    // Sizes must be written as width x height with a lowercase x, no leading zero and no spaces.
    // 15x100 and 99999x2 show bounds on both sides.
    for (const char *text : {"0x0", "1920", "1920x1080x3", "99999x2", "15x100", "1920X1080", "01920x1080", " 1920x1080"})
        QTest::newRow(text) << QByteArray(R"({"camera": {"size": ")") + text + R"("}})" << size;
    QTest::newRow("size as numbers") << QByteArray(R"({"camera": {"size": [1920, 1080]}})") << size;
    QTest::newRow("zoom 0") << QByteArray(R"({"camera": {"zoom": 0}})") << "animation.camera.zoom";
    QTest::newRow("zoom 9") << QByteArray(R"({"camera": {"zoom": 9}})") << "animation.camera.zoom";
    QTest::newRow("negative ease") << QByteArray(R"({"camera": {"ease": -1}})") << "animation.camera.ease";
    QTest::newRow("smoothing as text") << QByteArray(R"({"camera": {"smoothing": "1"}})") << "animation.camera.smoothing";
    QTest::newRow("mode misspelled") << QByteArray(R"({"camera": {"mode": "folow"}})") << "animation.camera.mode";
    QTest::newRow("overview as number") << QByteArray(R"({"camera": {"overview": 1}})") << "animation.camera.overview";
    QTest::newRow("zoom as other text") << QByteArray(R"({"camera": {"zoom": "automatique"}})") << "animation.camera.zoom";
    QTest::newRow("zoom null") << QByteArray(R"({"camera": {"zoom": null}})") << "animation.camera.zoom";
    QTest::newRow("autoZoom not an object") << QByteArray(R"({"camera": {"autoZoom": 2}})") << "animation.camera.autoZoom";
    // Each pair gives an autoZoom object and the key the error must name. min above max is
    // reported on min; min 0.04, max 8.5 and screenSpeed 0.005 or 6 all fail.
    const std::pair<const char *, const char *> autoZooms[] = {
        {R"({"min": 0.04})", "min"}, {R"({"min": 9})", "min"}, {R"({"max": 0.01})", "max"},
        {R"({"max": 8.5})", "max"}, {R"({"min": "0.1"})", "min"}, {R"({"min": 2, "max": 1})", "min"},
        {R"({"screenSpeed": 0.005})", "screenSpeed"}, {R"({"screenSpeed": 6})", "screenSpeed"},
        {R"({"screenSpeed": true})", "screenSpeed"}};
    for (const auto &[object, key] : autoZooms)
        QTest::newRow(object) << QByteArray(R"({"camera": {"zoom": "auto", "autoZoom": )") + object + "}}"
                              << QStringLiteral("animation.camera.autoZoom.") + QLatin1String(key);
    // 16777216 is 2^24, the first value that does not fit in 24 bits of colour.
    QTest::newRow("background too big") << QByteArray(R"({"camera": {"background": 16777216}})") << "animation.camera.background";
}

void TestAnimationOptions::badValueNamesItsKey()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QString error;
    QVERIFY(!AnimationOptions::fromJson(QJsonDocument::fromJson(text).object(), &error));
    // The key must appear between French guillemets, with a space inside each one.
    QVERIFY2(error.contains(QStringLiteral("« %1 »").arg(key)), qPrintable(error));
}

void TestAnimationOptions::dialogShowsAndReturnsOptions()
{
    const AnimationOptions options = everythingChanged();
    // Untouched, the dialog returns exactly the options it was given.
    AnimationDialog dialog(options);
    QVERIFY(dialog.options() == options);
    auto *growth = WindowDriver::control<QComboBox>(dialog, Control::GrowthChoice);
    auto *pace = WindowDriver::control<QComboBox>(dialog, Control::PaceChoice);
    QVERIFY(pace->isEnabled());
    // Index 0 is the Points growth, as the expected options below confirm.
    growth->setCurrentIndex(0);
    // Pace and rate belong to continuous growth only.
    QVERIFY(!pace->isEnabled());
    QVERIFY(!WindowDriver::control<QSpinBox>(dialog, Control::FpsField)->isEnabled());
    // A video takes its frames at the rate, whatever the growth.
    auto *output = WindowDriver::control<QComboBox>(dialog, Control::OutputChoice);
    // The output is chosen by its visible label.
    output->setCurrentIndex(output->findText(QStringLiteral("Vidéo MP4 (H.264)")));
    QVERIFY(WindowDriver::control<QSpinBox>(dialog, Control::FpsField)->isEnabled());
    WindowDriver::control<QSpinBox>(dialog, Control::HoldStartField)->setValue(7);
    AnimationOptions expected = options;
    expected.growth = AnimationOptions::Growth::Points;
    expected.holdStart = 7;
    expected.output = Output::Kind::Mp4;
    QVERIFY(dialog.options() == expected);

    // The frame size takes a preset or a size typed in either form; one no frame can
    // have keeps OK off.
    auto *size = WindowDriver::control<QComboBox>(dialog, Control::CameraSizeChoice);
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    // A typed size may use the multiplication sign with spaces or a plain x.
    const std::pair<const char *, QSize> typed[] = {{"1280 × 720", QSize(1280, 720)}, {"640x480", QSize(640, 480)}};
    for (const auto &[text, wanted] : typed) {
        size->setEditText(QString::fromUtf8(text));
        QVERIFY(ok->isEnabled());
        QCOMPARE(dialog.options().camera.size, wanted);
    }
    // A size the dialog refuses disables OK rather than changing the options.
    for (const char *text : {"9999x2", "1920", "0x0", "9000x9000"}) {
        size->setEditText(QString::fromLatin1(text));
        QVERIFY2(!ok->isEnabled(), text);
    }
    // At the map's size nothing else of the camera applies.
    size->setCurrentIndex(0);
    QVERIFY(ok->isEnabled());
    QVERIFY(dialog.options().camera.followsPicture());
    QVERIFY(!WindowDriver::control<QComboBox>(dialog, Control::CameraModeChoice)->isEnabled());
    QVERIFY(!WindowDriver::control<QDoubleSpinBox>(dialog, Control::CameraZoomField)->isEnabled());
}

void TestAnimationOptions::dialogChoosesTheAutomaticZoom()
{
    AnimationDialog dialog(everythingChanged());
    // These controls are found by object name rather than through WindowDriver::control.
    auto *automatic = dialog.findChild<QCheckBox *>(QStringLiteral("automaticZoom"));
    auto *zoom = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("zoom"));
    auto *low = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("min"));
    auto *high = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("max"));
    auto *screenSpeed = dialog.findChild<QDoubleSpinBox *>(QStringLiteral("screenSpeed"));
    QVERIFY(automatic && zoom && low && high && screenSpeed);
    QCOMPARE(automatic->text(), QStringLiteral("Automatique"));
    // Either the fixed zoom or the automatic one's settings.
    QVERIFY(zoom->isEnabled() && !low->isEnabled() && !high->isEnabled() && !screenSpeed->isEnabled());
    automatic->setChecked(true);
    QVERIFY(!zoom->isEnabled() && low->isEnabled() && high->isEnabled() && screenSpeed->isEnabled());
    high->setValue(4);
    screenSpeed->setValue(1.5);
    // The farthest zoom cannot pass the closest, nor the closest the farthest.
    low->setValue(6);
    QCOMPARE(low->value(), 4.0);
    high->setValue(0.1);
    QCOMPARE(high->value(), 4.0);
    const CameraOptions camera = dialog.options().camera;
    QVERIFY(camera.automaticZoom);
    QVERIFY(camera.autoZoom == (CameraOptions::AutoZoom{4, 4, 1.5}));
}

void TestAnimationOptions::dialogTellsLengthsInSeconds()
{
    AnimationOptions options;
    options.holdStart = 50;
    // Times::InOrder marks the route's times as usable, which the seconds-based choices below rely
    // on.
    AnimationDialog dialog(options, AnimationDialog::Times::InOrder);
    // 3 points, "Frames" 2: 6 frames after the 50 of the hold.
    dialog.showLengthFor(threePoints, 2);
    // 56 frames / 25 frames/s = 2.24 s, shown with one decimal and a French comma.
    QCOMPARE(dialog.totalText(), QStringLiteral("Durée totale : 2,2 s (56 images à 25 images/s)"));
    auto *duration = WindowDriver::control<QDoubleSpinBox>(dialog, Control::DurationField);
    QVERIFY(!duration->isEnabled());
    // In seconds, the length starts at the one "Frames" gave; the hold keeps its length.
    auto *lengthUnit = WindowDriver::control<QComboBox>(dialog, Control::LengthUnitChoice);
    lengthUnit->setCurrentIndex(lengthUnit->findText(QStringLiteral("En secondes")));
    QVERIFY(duration->isEnabled());
    // 0.24 s is the 6 route frames at 25 frames/s; the 50-frame hold is not part of the duration.
    QCOMPARE(dialog.options().duration, std::optional<double>(0.24));
    auto *pace = WindowDriver::control<QComboBox>(dialog, Control::PaceChoice);
    QCOMPARE(pace->itemText(pace->findData(int(AnimationOptions::Pace::Segment))),
             QStringLiteral("Le même temps pour chaque segment"));
    duration->setValue(12);
    auto *startUnit = WindowDriver::control<QComboBox>(dialog, Control::HoldStartUnitChoice);
    // Switching the unit turns the 50-frame hold into 50 / 25 = 2 s.
    startUnit->setCurrentIndex(startUnit->findText(QStringLiteral("secondes")));
    QCOMPARE(dialog.options().holdStartSeconds, std::optional<double>(2));
    // 12 s of route plus the 2 s hold gives 14 s, and 14 × 25 = 350 frames.
    QCOMPARE(dialog.totalText(), QStringLiteral("Durée totale : 14,0 s (350 images à 25 images/s)"));
    // The camera's move in and out counts too.
    WindowDriver::control<QComboBox>(dialog, Control::CameraSizeChoice)->setEditText(QStringLiteral("640x480"));
    auto *mode = WindowDriver::control<QComboBox>(dialog, Control::CameraModeChoice);
    mode->setCurrentIndex(mode->findData(int(CameraOptions::Mode::Follow)));
    // Follow mode at 640x480 adds 4 s, or 100 frames, to the 14 s above.
    QCOMPARE(dialog.totalText(), QStringLiteral("Durée totale : 18,0 s (450 images à 25 images/s)"));

    // The limit on pauses belongs to pace "time".
    auto *limited = WindowDriver::control<QCheckBox>(dialog, Control::PauseLimitedBox);
    WindowDriver::control<QComboBox>(dialog, Control::GrowthChoice)->setCurrentIndex(1);
    // The box stays off until the time pace is picked.
    QVERIFY(!limited->isEnabled());
    pace->setCurrentIndex(pace->findData(int(AnimationOptions::Pace::Time)));
    // The box starts unchecked, so maxPause stays empty until it is ticked.
    QVERIFY(limited->isEnabled() && !dialog.options().maxPause);
    limited->setChecked(true);
    WindowDriver::control<QDoubleSpinBox>(dialog, Control::MaxPauseField)->setValue(3);
    const AnimationOptions chosen = dialog.options();
    QCOMPARE(chosen.maxPause, std::optional<double>(3));

    // Options in seconds show as they are, and come back unchanged even with more
    // decimals than the fields show.
    AnimationOptions exact = chosen;
    exact.duration = 12.345;
    exact.holdStartSeconds = 0.125;
    // Fractions finer than the fields display must survive a dialog that is opened and left
    // untouched.
    AnimationDialog again(exact, AnimationDialog::Times::InOrder);
    QVERIFY(again.options() == exact);
    // A hold given in seconds shows the seconds field and hides the field in frames.
    QVERIFY(WindowDriver::control<QDoubleSpinBox>(again, Control::HoldStartSecondsField)->isVisibleTo(&again));
    QVERIFY(!WindowDriver::control<QSpinBox>(again, Control::HoldStartField)->isVisibleTo(&again));
    // Without a number in "Frames", only a length in seconds can be told.
    AnimationDialog unknown{AnimationOptions()};
    // With no frames per point, the total text points the user to « Frames » instead of giving a
    // length.
    unknown.showLengthFor(threePoints, std::nullopt);
    QVERIFY2(unknown.totalText().contains(QStringLiteral("« Frames »")), qPrintable(unknown.totalText()));
}

void TestAnimationOptions::holdKeepsItsLengthAcrossUnits_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<bool>("toSeconds");
    QTest::addColumn<double>("typed");      // in the unit the hold leaves
    QTest::addColumn<double>("expected");   // in the unit it takes
    // Frames become seconds as n / fps: 1 / 25 = 0.04 and 45 / 30 = 1.5. Seconds become frames as
    // s × fps, rounded: 0.5 × 25 = 12.5 gives 13, and 2 × 24 = 48.
    QTest::newRow("1 image at 25 images/s") << 25 << true << 1.0 << 0.04;
    QTest::newRow("1 image at 50 images/s") << 50 << true << 1.0 << 0.02;
    QTest::newRow("45 images at 30 images/s") << 30 << true << 45.0 << 1.5;
    QTest::newRow("0,5 s at 25 images/s") << 25 << false << 0.5 << 13.0;
    QTest::newRow("2 s at 24 images/s") << 24 << false << 2.0 << 48.0;
}

// A length typed in one unit is the one the other shows, at the rate chosen then.
void TestAnimationOptions::holdKeepsItsLengthAcrossUnits()
{
    QFETCH(int, fps);
    QFETCH(bool, toSeconds);
    QFETCH(double, typed);
    QFETCH(double, expected);
    AnimationOptions options;
    options.growth = AnimationOptions::Growth::Smooth;
    // Starting in seconds makes the seconds field the one that is typed into; its 3 is then
    // overwritten.
    if (!toSeconds)
        options.holdStartSeconds = 3;
    AnimationDialog dialog(options);
    // The rate is set before typing, so the conversion uses it.
    WindowDriver::control<QSpinBox>(dialog, Control::FpsField)->setValue(fps);
    auto *frames = WindowDriver::control<QSpinBox>(dialog, Control::HoldStartField);
    auto *seconds = WindowDriver::control<QDoubleSpinBox>(dialog, Control::HoldStartSecondsField);
    auto *unit = WindowDriver::control<QComboBox>(dialog, Control::HoldStartUnitChoice);
    if (toSeconds)
        frames->setValue(int(typed));
    else
        seconds->setValue(typed);
    unit->setCurrentIndex(unit->findText(toSeconds ? QStringLiteral("secondes") : QStringLiteral("images")));
    if (toSeconds) {
        // The seconds field shows two decimals in French format, such as 0,04.
        QCOMPARE(seconds->text(), QLocale(QLocale::French).toString(expected, 'f', 2));
        QCOMPARE(dialog.options().holdStartSeconds, std::optional<double>(expected));
    } else {
        QCOMPARE(frames->value(), int(expected));
        QCOMPARE(dialog.options().holdStart, int(expected));
        // Going back to frames clears the length in seconds.
        QVERIFY(!dialog.options().holdStartSeconds);
    }
}

void TestAnimationOptions::timePaceOnlyForTimedRoutes()
{
    AnimationOptions options = everythingChanged();
    const int time = int(AnimationOptions::Pace::Time);
    const AnimationDialog dialog(options);
    // Without a Times argument, the pace list holds no Time entry, so findData returns −1.
    QCOMPARE(WindowDriver::control<QComboBox>(dialog, Control::PaceChoice)->findData(time), -1);

    options.pace = AnimationOptions::Pace::Time;
    AnimationDialog timed(options, AnimationDialog::Times::InOrder);
    // With InOrder times, the Time pace survives a dialog that is left untouched.
    QVERIFY(timed.options() == options);
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("timesGoBack")));
    QVERIFY(!timed.findChild<QLabel *>(QStringLiteral("timesGoBack")));
    QCOMPARE(AnimationOptions::fromJson(options.toJson(), nullptr)->pace, AnimationOptions::Pace::Time);
    // Times that go back offer no pace "time", and the dialog says so.
    AnimationDialog goBack(options, AnimationDialog::Times::GoBack);
    QCOMPARE(WindowDriver::control<QComboBox>(goBack, Control::PaceChoice)->findData(time), -1);
    const auto *said = goBack.findChild<QLabel *>(QStringLiteral("timesGoBack"));
    QVERIFY(said);
    QCOMPARE(said->text(), QStringLiteral("Les heures des points du trajet reculent : son allure « au temps de la "
                                          "trace » devient la vitesse constante."));
    // Builds a point at x = seconds on the given leg, with its time in milliseconds.
    const auto at = [](qint64 seconds, int leg) {
        RoutePoint point = RoutePoint::at(QPointF(seconds, 0), 4, Qt::red);
        point.time = seconds * 1000;
        point.leg = leg;
        return point;
    };
    QList<RoutePoint> points{at(0, 0), at(10, 0), at(5, 1)};
    // A leg may start before the one before it ends.
    QCOMPARE(AnimationDialog::timesOf(points), AnimationDialog::Times::InOrder);
    // On one leg, a time going from 10 s back to 5 s counts as going back.
    points[2].leg = 0;
    QCOMPARE(AnimationDialog::timesOf(points), AnimationDialog::Times::GoBack);
    // A single point without a time makes the whole route untimed.
    points[1].time.reset();
    QCOMPARE(AnimationDialog::timesOf(points), AnimationDialog::Times::None);
    // A new route has no times: the pace remembered for it is the steady speed.
    AnimationDialog::remember(options);
    QCOMPARE(AnimationDialog::remembered().pace, AnimationOptions::Pace::Speed);
    // Puts the remembered options back to the defaults.
    AnimationDialog::remember(AnimationOptions());
}

void TestAnimationOptions::buttonOpensDialogAndNewStartRemembers()
{
    WindowDriver driver;
    driver.open();
    QWidget *button = driver.control(Control::AnimationButton);
    // The button's place is given in twips and converted with Twips::toPixels.
    QCOMPARE(button->geometry(), Twips::toPixels(QRect(100, 5700, 800, 400)));
    // A fresh window starts with default options.
    QVERIFY(driver.window().animationOptions() == AnimationOptions());

    // Cancel changes nothing; OK keeps the options for this route and the next start.
    for (bool accept : {false, true}) {
        // The zero-timeout timer runs this from the event loop once the dialog opened by the click
        // below is the active modal widget. It sets holdEnd to 40, then accepts or rejects.
        QTimer::singleShot(0, [accept] {
            auto *dialog = qobject_cast<AnimationDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            WindowDriver::control<QSpinBox>(*dialog, Control::HoldEndField)->setValue(40);
            accept ? dialog->accept() : dialog->reject();
        });
        driver.click(Control::AnimationButton);
        // Only OK changes the window's options: 0 after Cancel, 40 after OK.
        QCOMPARE(driver.window().animationOptions().holdEnd, accept ? 40 : 0);
    }
    // The window created next starts with the holdEnd accepted above.
    driver.create();
    QCOMPARE(driver.window().animationOptions().holdEnd, 40);
}

QTEST_MAIN(TestAnimationOptions)
#include "tst_animationoptions.moc"
