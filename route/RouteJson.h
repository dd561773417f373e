#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>

// What every key of a route file is read and written with: a value that does not read
// is refused in words for the user, naming its key in full ("legs[1].vehicle.size") as
// the user finds it in the file; a value is written as JSON text of its own.
namespace RouteJson {

// "« text »".
QString quoted(const QString &text);
// "« a », « b » ou « c »".
QString oneOf(const QStringList &names);
// One value as JSON text; nested lines indented to sit under their key.
QByteArray jsonText(const QJsonValue &value);
// A picture's path as a file in folder names it: relative when it lies in folder or
// below, absolute otherwise (always absolute when folder is empty).
QString picturePath(const QString &picture, const QString &folder);
// A number within [min, max], whole when asked, or the reason it is none.
std::optional<double> numberIn(const QJsonValue &value, const QString &name, double min, double max, bool whole,
                               QString *problem);

// The reason an object holds a key not among known, naming it in full under where.
template<size_t N>
QString unknownKey(const QJsonObject &json, const char *const (&known)[N], const QString &where)
{
    for (const QString &key : json.keys()) {
        if (std::none_of(std::begin(known), std::end(known), [&](const char *name) { return key == QLatin1String(name); }))
            return QStringLiteral("la clé %1 est inconnue").arg(quoted(where + QLatin1Char('.') + key));
    }
    return QString();
}

// An object holding every key of known and no other, or the reason it is none; where:
// its name in full.
template<size_t N>
std::optional<QJsonObject> objectOf(const QJsonValue &value, const char *const (&known)[N], const QString &where,
                                    QString *problem)
{
    const QJsonObject json = value.toObject();
    *problem = value.isObject() ? unknownKey(json, known, where) : QStringLiteral("%1 doit être un objet").arg(quoted(where));
    for (const char *key : known) {
        if (problem->isEmpty() && !json.contains(QLatin1String(key)))
            *problem = QStringLiteral("la clé %1 manque").arg(quoted(where + QLatin1Char('.') + QLatin1String(key)));
    }
    return problem->isEmpty() ? std::optional<QJsonObject>(json) : std::nullopt;
}

}
