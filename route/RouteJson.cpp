/*
 * Helpers every route-file key goes through: names quoted in guillemets, choices joined with « ou
 * », a JSON value turned into text indented under its key, a picture path made relative to a
 * folder, and a number checked for range and wholeness. Failures are written as French text
 * through problem.
 */
#include "route/RouteJson.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace RouteJson {

QString quoted(const QString &text)
{
    return QStringLiteral("« %1 »").arg(text);
}

QString oneOf(const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names)
        shown << quoted(name);
    // names must hold at least one name, as takeLast needs one: one name gives « a » alone, three
    // give « a », « b » ou « c ».
    const QString last = shown.takeLast();
    return shown.isEmpty() ? last : shown.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + last;
}

QByteArray jsonText(const QJsonValue &value)
{
    QByteArray text;
    // A bare scalar cannot make a document, so it goes into a one-element array whose compact
    // text, say [5], loses its brackets.
    if (value.isObject())
        text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Indented).trimmed();
    else if (value.isArray())
        text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Indented).trimmed();
    else
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).mid(1);
    return text.replace('\n', "\n    ");
}

QString picturePath(const QString &picture, const QString &folder)
{
    if (picture.isEmpty() || folder.isEmpty())
        return picture;
    // Outside folder the relative path climbs with .. (folder /maps, picture /other/a.png gives
    // ../other/a.png) or stays absolute; both keep the absolute picture.
    const QString relative = QDir(folder).relativeFilePath(picture);
    if (QDir::isAbsolutePath(relative) || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")))
        return picture;
    return relative;
}

std::optional<double> numberIn(const QJsonValue &value, const QString &name, double min, double max, bool whole,
                               QString *problem)
{
    const double number = value.toDouble();
    if (!value.isDouble() || (whole && std::floor(number) != number)) {
        *problem = QStringLiteral("la clé %1 doit être un nombre%2")
                           .arg(quoted(name), whole ? QStringLiteral(" entier") : QString());
        return std::nullopt;
    }
    if (number < min || number > max) {
        *problem = QStringLiteral("la clé %1 vaut %2, hors de %3 à %4")
                           .arg(quoted(name), QString::number(number, 'g', 17), QString::number(min, 'g', 12),
                                QString::number(max, 'g', 12));
        return std::nullopt;
    }
    return number;
}

}
