/*
 * Reads, writes and compares an animation's options as JSON under a route file's animation key.
 * fromJson runs an OptionReader over every key, refusing a hold given both ways, and reads the
 * camera object last, only once the rest has passed. toJson writes the options back in the forms
 * fromJson takes; storeInRouteKeys merges that into what the route already holds under the key.
 * The frame helpers turn lengths kept in seconds into frames at the options' rate.
 */
#include "sequence/AnimationOptions.h"

#include "sequence/OptionReader.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Name tables for each enumeration, used both to read a choice and to write its name, so the two
// stay in step.
const OptionReader::Named<AnimationOptions::Growth> growths[] = {
    {AnimationOptions::Growth::Points, "points"},
    {AnimationOptions::Growth::Smooth, "smooth"},
};
const OptionReader::Named<AnimationOptions::Pace> paces[] = {
    {AnimationOptions::Pace::Segment, "segment"},
    {AnimationOptions::Pace::Speed, "speed"},
    {AnimationOptions::Pace::Time, "time"},
};
const OptionReader::Named<AnimationOptions::Marker> markers[] = {
    {AnimationOptions::Marker::None, "none"},
    {AnimationOptions::Marker::Car, "car"},
};
const OptionReader::Named<Output::Kind> outputs[] = {
    {Output::Kind::Bmp, "bmp"},
    {Output::Kind::Png, "png"},
    {Output::Kind::Overlay, "overlay"},
    {Output::Kind::Mp4, "mp4"},
    {Output::Kind::Mov, "mov"},
};

const QString routeKey = QStringLiteral("animation");
const QString cameraKey = QStringLiteral("camera");

// A hold is given in frames or in seconds, never both: a file with both would leave
// the reader to pick one, and its writer to wonder which.
struct HoldKeys
{
    const char *frames;
    const char *seconds;
};
// Index 0 is the start hold and index 1 the end hold, as toJson relies on.
const HoldKeys holdKeys[] = {{"holdStart", "holdStartSeconds"}, {"holdEnd", "holdEndSeconds"}};
// Written only when in use.
const char *const optionalKeys[] = {"duration", "maxPause"};

}

std::optional<AnimationOptions> AnimationOptions::fromJson(const QJsonObject &object, QString *error)
{
    AnimationOptions options;
    OptionReader read(object, routeKey, error);
    read.choice("growth", growths, options.growth);
    read.choice("pace", paces, options.pace);
    for (const HoldKeys &hold : holdKeys) {
        // The refusal is raised on the seconds key; the reads below still run.
        if (object.contains(QLatin1String(hold.frames)) && object.contains(QLatin1String(hold.seconds)))
            read.fail(hold.seconds, QStringLiteral("remplacer « %1.%2 », pas s'y ajouter : une pause se donne "
                                                   "en images ou en secondes")
                                            .arg(routeKey, QLatin1String(hold.frames)));
    }
    read.integer("holdStart", 0, maxHold, options.holdStart);
    read.integer("holdEnd", 0, maxHold, options.holdEnd);
    read.number("holdStartSeconds", 0, maxHoldSeconds, options.holdStartSeconds);
    read.number("holdEndSeconds", 0, maxHoldSeconds, options.holdEndSeconds);
    read.positive("duration", maxDuration, options.duration);
    // Infinity as the bound leaves maxPause without an upper limit.
    read.positive("maxPause", std::numeric_limits<double>::infinity(), options.maxPause);
    read.choice("marker", markers, options.marker);
    read.integer("fps", minFps, maxFps, options.fps);
    read.choice("output", outputs, options.output);
    const QJsonValue camera = read.value("camera");
    // A missing camera keeps its defaults; a value present but not an object is refused.
    if (!camera.isUndefined() && !camera.isObject())
        read.fail("camera", QStringLiteral("être un objet"));
    if (!read.ok())
        return std::nullopt;
    // The camera is read only once every other key has passed, and its errors name keys under
    // animation.camera.
    if (camera.isObject()) {
        const std::optional<CameraOptions> shot =
                CameraOptions::fromJson(camera.toObject(), routeKey + QLatin1Char('.') + cameraKey, error);
        if (!shot)
            return std::nullopt;
        options.camera = *shot;
    }
    return options;
}

std::optional<AnimationOptions> AnimationOptions::fromRouteKeys(const QJsonObject &keys, QString *error)
{
    const QJsonValue animation = keys.value(routeKey);
    // A route without the key gets the defaults rather than a refusal.
    if (animation.isUndefined())
        return AnimationOptions();
    if (!animation.isObject()) {
        // error is written only when given.
        if (error)
            *error = QStringLiteral("la clé « %1 » doit être un objet").arg(routeKey);
        return std::nullopt;
    }
    return fromJson(animation.toObject(), error);
}

void AnimationOptions::storeInRouteKeys(QJsonObject &keys) const
{
    // Keys of a later version's options are written back as they were read.
    QJsonObject animation = keys.value(routeKey).toObject();
    // Keys of this version that are no longer in use go: a hold now in frames must not
    // keep its former length in seconds beside it, nor the other way round.
    for (const char *key : optionalKeys)
        animation.remove(QLatin1String(key));
    for (const HoldKeys &hold : holdKeys) {
        animation.remove(QLatin1String(hold.frames));
        animation.remove(QLatin1String(hold.seconds));
    }
    // These keys overwrite their former values; any other key already under animation stays.
    const QJsonObject mine = toJson();
    for (auto it = mine.begin(); it != mine.end(); ++it)
        animation.insert(it.key(), it.value());
    keys.insert(routeKey, animation);
}

QJsonObject AnimationOptions::toJson() const
{
    QJsonObject json{
        {QStringLiteral("growth"), OptionReader::nameOf(growths, growth)},
        {QStringLiteral("pace"), OptionReader::nameOf(paces, pace)},
        {QStringLiteral("marker"), OptionReader::nameOf(markers, marker)},
        {QStringLiteral("fps"), fps},
        {QStringLiteral("output"), OptionReader::nameOf(outputs, output)},
        {cameraKey, camera.toJson()},
    };
    // Each hold is written in exactly one unit: seconds when set, otherwise frames.
    const auto hold = [&json](const HoldKeys &keys, int frames, const std::optional<double> &seconds) {
        if (seconds)
            json.insert(QLatin1String(keys.seconds), *seconds);
        else
            json.insert(QLatin1String(keys.frames), frames);
    };
    hold(holdKeys[0], holdStart, holdStartSeconds);
    hold(holdKeys[1], holdEnd, holdEndSeconds);
    if (duration)
        json.insert(QStringLiteral("duration"), *duration);
    if (maxPause)
        json.insert(QStringLiteral("maxPause"), *maxPause);
    return json;
}

qint64 AnimationOptions::framesOf(double seconds) const
{
    // Halves round up: 0.1 s at 25 fps is 2.5, plus 0.5 is 3.0, floored to 3 frames.
    return qint64(std::floor(seconds * fps + 0.5));
}

qint64 AnimationOptions::holdStartFrames() const
{
    return holdStartSeconds ? framesOf(*holdStartSeconds) : holdStart;
}

qint64 AnimationOptions::holdEndFrames() const
{
    return holdEndSeconds ? framesOf(*holdEndSeconds) : holdEnd;
}

std::optional<qint64> AnimationOptions::durationFrames() const
{
    // A length above 0 that would round to no frame still shows the route.
    if (!duration)
        return std::nullopt;
    // 0.01 s at 25 fps is 0.25 frames, which rounds to 0 and is raised here to 1.
    return std::max<qint64>(1, framesOf(*duration));
}

QString AnimationOptions::timingProblem(const QList<RoutePoint> &points)
{
    const QString pace = QStringLiteral("la clé « %1.pace » vaut \"time\", ").arg(routeKey);
    // Runs before the ordering check, which reads each point's time.
    if (RoutePoint::timesOf(points).isEmpty())
        return pace + QStringLiteral("mais les points n'ont pas tous une heure (clé « times »)");
    const auto backwards = std::adjacent_find(points.cbegin(), points.cend(), [](const RoutePoint &a, const RoutePoint &b) {
        // Only neighbours in the same leg are compared, so a leg may begin earlier than the
        // previous one ended; equal times pass.
        return a.leg == b.leg && *b.time < *a.time;
    });
    if (backwards != points.cend())
        return pace + QStringLiteral("mais les heures des points (clé « times ») reculent");
    return QString();
}

bool AnimationOptions::operator==(const AnimationOptions &other) const
{
    // A hold in seconds leaves its count of frames unused.
    const auto sameHold = [](int frames, const std::optional<double> &seconds, int otherFrames,
                             const std::optional<double> &otherSeconds) {
        // The seconds must match, set or not; frames count only when both holds are in frames, so
        // two 2 s holds with different unused frame counts compare equal.
        return seconds == otherSeconds && (seconds || frames == otherFrames);
    };
    return growth == other.growth && pace == other.pace
            && sameHold(holdStart, holdStartSeconds, other.holdStart, other.holdStartSeconds)
            && sameHold(holdEnd, holdEndSeconds, other.holdEnd, other.holdEndSeconds)
            && marker == other.marker && fps == other.fps && output == other.output && camera == other.camera
            && duration == other.duration && maxPause == other.maxPause;
}
