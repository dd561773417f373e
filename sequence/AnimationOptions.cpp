#include "sequence/AnimationOptions.h"

#include <QJsonValue>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

template<typename Choice>
struct Named
{
    Choice value;
    const char *name;
};

const Named<AnimationOptions::Growth> growths[] = {
    {AnimationOptions::Growth::Points, "points"},
    {AnimationOptions::Growth::Smooth, "smooth"},
};
const Named<AnimationOptions::Pace> paces[] = {
    {AnimationOptions::Pace::Segment, "segment"},
    {AnimationOptions::Pace::Speed, "speed"},
    {AnimationOptions::Pace::Time, "time"},
};
const Named<AnimationOptions::Marker> markers[] = {
    {AnimationOptions::Marker::None, "none"},
    {AnimationOptions::Marker::Car, "car"},
};
const Named<Output::Kind> outputs[] = {
    {Output::Kind::Bmp, "bmp"},
    {Output::Kind::Png, "png"},
    {Output::Kind::Overlay, "overlay"},
    {Output::Kind::Mp4, "mp4"},
    {Output::Kind::Mov, "mov"},
};

const QString routeKey = QStringLiteral("animation");

QString keyName(const char *key)
{
    return routeKey + QLatin1Char('.') + QLatin1String(key);
}

// Reads one key into value, which keeps its default when the key is missing.
class Reader
{
public:
    Reader(const QJsonObject &object, QString *error)
        : m_object(object)
        , m_error(error)
    {
    }

    template<typename Choice, size_t count>
    void choice(const char *key, const Named<Choice> (&names)[count], Choice &value)
    {
        const QJsonValue json = m_object.value(QLatin1String(key));
        if (json.isUndefined() || !m_ok)
            return;
        QStringList allowed;
        for (const Named<Choice> &named : names) {
            if (json.isString() && json.toString() == QLatin1String(named.name)) {
                value = named.value;
                return;
            }
            allowed << QStringLiteral("\"%1\"").arg(QLatin1String(named.name));
        }
        fail(QStringLiteral("la clé « %1 » doit valoir %2")
                     .arg(keyName(key), allowed.join(QStringLiteral(" ou "))));
    }

    void integer(const char *key, int low, int high, int &value)
    {
        const QJsonValue json = m_object.value(QLatin1String(key));
        if (json.isUndefined() || !m_ok)
            return;
        const double number = json.toDouble(std::nan(""));
        if (json.isDouble() && number == std::floor(number) && number >= low && number <= high) {
            value = int(number);
            return;
        }
        fail(QStringLiteral("la clé « %1 » doit être un nombre entier de %2 à %3")
                     .arg(keyName(key)).arg(low).arg(high));
    }

    bool ok() const { return m_ok; }

private:
    void fail(const QString &text)
    {
        m_ok = false;
        if (m_error)
            *m_error = text;
    }

    const QJsonObject &m_object;
    QString *m_error;
    bool m_ok = true;
};

template<typename Choice, size_t count>
QString nameOf(const Named<Choice> (&names)[count], Choice value)
{
    for (const Named<Choice> &named : names) {
        if (named.value == value)
            return QLatin1String(named.name);
    }
    return QString();
}

}

std::optional<AnimationOptions> AnimationOptions::fromJson(const QJsonObject &object, QString *error)
{
    AnimationOptions options;
    Reader read(object, error);
    read.choice("growth", growths, options.growth);
    read.choice("pace", paces, options.pace);
    read.integer("holdStart", 0, maxHold, options.holdStart);
    read.integer("holdEnd", 0, maxHold, options.holdEnd);
    read.choice("marker", markers, options.marker);
    read.integer("fps", minFps, maxFps, options.fps);
    read.choice("output", outputs, options.output);
    if (!read.ok())
        return std::nullopt;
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
        {QStringLiteral("growth"), nameOf(growths, growth)},
        {QStringLiteral("pace"), nameOf(paces, pace)},
        {QStringLiteral("holdStart"), holdStart},
        {QStringLiteral("holdEnd"), holdEnd},
        {QStringLiteral("marker"), nameOf(markers, marker)},
        {QStringLiteral("fps"), fps},
        {QStringLiteral("output"), nameOf(outputs, output)},
    };
}

QString AnimationOptions::timingProblem(const QList<qint64> &times, qsizetype pointCount)
{
    const QString pace = QStringLiteral("la clé « %1 » vaut \"time\", ").arg(keyName("pace"));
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
            && output == other.output;
}
