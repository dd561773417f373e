#include "sequence/AnimationOptions.h"

#include "sequence/OptionReader.h"

#include <QJsonValue>

#include <algorithm>

namespace {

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

}

std::optional<AnimationOptions> AnimationOptions::fromJson(const QJsonObject &object, QString *error)
{
    AnimationOptions options;
    OptionReader read(object, routeKey, error);
    read.choice("growth", growths, options.growth);
    read.choice("pace", paces, options.pace);
    read.integer("holdStart", 0, maxHold, options.holdStart);
    read.integer("holdEnd", 0, maxHold, options.holdEnd);
    read.choice("marker", markers, options.marker);
    read.integer("fps", minFps, maxFps, options.fps);
    read.choice("output", outputs, options.output);
    const QJsonValue camera = read.value("camera");
    if (!camera.isUndefined() && !camera.isObject())
        read.fail("camera", QStringLiteral("être un objet"));
    if (!read.ok())
        return std::nullopt;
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
    if (animation.isUndefined())
        return AnimationOptions();
    if (!animation.isObject()) {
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
    const QJsonObject mine = toJson();
    for (auto it = mine.begin(); it != mine.end(); ++it)
        animation.insert(it.key(), it.value());
    keys.insert(routeKey, animation);
}

QJsonObject AnimationOptions::toJson() const
{
    return QJsonObject{
        {QStringLiteral("growth"), OptionReader::nameOf(growths, growth)},
        {QStringLiteral("pace"), OptionReader::nameOf(paces, pace)},
        {QStringLiteral("holdStart"), holdStart},
        {QStringLiteral("holdEnd"), holdEnd},
        {QStringLiteral("marker"), OptionReader::nameOf(markers, marker)},
        {QStringLiteral("fps"), fps},
        {QStringLiteral("output"), OptionReader::nameOf(outputs, output)},
        {cameraKey, camera.toJson()},
    };
}

QString AnimationOptions::timingProblem(const QList<qint64> &times, qsizetype pointCount)
{
    const QString pace = QStringLiteral("la clé « %1.pace » vaut \"time\", ").arg(routeKey);
    if (times.size() != pointCount || pointCount == 0)
        return pace + QStringLiteral("mais les points n'ont pas tous une heure (clé « times »)");
    if (!std::is_sorted(times.cbegin(), times.cend()))
        return pace + QStringLiteral("mais les heures des points (clé « times ») reculent");
    return QString();
}

bool AnimationOptions::operator==(const AnimationOptions &other) const
{
    return growth == other.growth && pace == other.pace && holdStart == other.holdStart
            && holdEnd == other.holdEnd && marker == other.marker && fps == other.fps
            && output == other.output && camera == other.camera;
}
