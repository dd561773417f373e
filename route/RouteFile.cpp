#include "route/RouteFile.h"

#include "platform/ColorValue.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"
#include "route/IsoTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <limits>

const QString RouteFile::format = QStringLiteral("corvelin-trajet");
const QString RouteFile::extension = QStringLiteral("trajet");
const QString RouteFile::initialPrefix = QStringLiteral("Seq");

namespace {

// The keys this version knows, in the order they are written.
const char *const knownKeys[] = {"format", "version", "picture", "georef", "points", "times",
                                 "prefix", "start", "frames", "width", "color"};

QString quoted(const QString &text)
{
    return QStringLiteral("« %1 »").arg(text);
}

// One value as JSON text; nested lines indented to sit under their key.
QByteArray jsonText(const QJsonValue &value)
{
    QByteArray text;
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
    const QString relative = QDir(folder).relativeFilePath(picture);
    if (QDir::isAbsolutePath(relative) || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")))
        return picture;
    return relative;
}

// A whole number within [min, max], or the reason it is not one.
std::optional<qint64> wholeNumber(const QJsonObject &json, const QString &key, qint64 min,
                                  qint64 max, QString *problem)
{
    const QJsonValue value = json.value(key);
    const double number = value.toDouble();
    if (!value.isDouble() || std::floor(number) != number) {
        *problem = QStringLiteral("la clé %1 doit être un nombre entier").arg(quoted(key));
        return std::nullopt;
    }
    if (number < min || number > max) {
        *problem = QStringLiteral("la clé %1 vaut %2, hors de %3 à %4")
                           .arg(quoted(key), QString::number(number, 'g', 17))
                           .arg(min)
                           .arg(max);
        return std::nullopt;
    }
    return qint64(number);
}

// The point a record "X,Y,Width,Color" stands for, or the reason it is none.
std::optional<RoutePoint> pointRecord(const QJsonValue &value, int number, QString *problem)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,12}$"));
    const QString where = QStringLiteral("le point %1 de %2").arg(number).arg(quoted(QStringLiteral("points")));
    const QStringList fields = value.toString().split(QLatin1Char(','));
    bool readable = value.isString() && fields.size() == 4;
    QList<qint64> numbers;
    for (const QString &field : fields) {
        readable = readable && whole.match(field).hasMatch();
        numbers << field.toLongLong();
    }
    if (!readable) {
        *problem = QStringLiteral("%1 (%2) ne se lit pas comme quatre nombres entiers "
                                  "X,Y,largeur,couleur")
                           .arg(where, QString::fromUtf8(jsonText(value)));
        return std::nullopt;
    }
    struct Range { const char *name; qint64 min, max; };
    const Range ranges[] = {
        {"X", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
        {"Y", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
        {"la largeur", RouteFile::minWidth, RouteFile::maxWidth},
        {"la couleur", 0, RouteFile::maxColor},
    };
    for (int i = 0; i < 4; ++i) {
        if (numbers[i] < ranges[i].min || numbers[i] > ranges[i].max) {
            *problem = QStringLiteral("%1 : %2 vaut %3, hors de %4 à %5")
                               .arg(where, QLatin1String(ranges[i].name))
                               .arg(numbers[i])
                               .arg(ranges[i].min)
                               .arg(ranges[i].max);
            return std::nullopt;
        }
    }
    return RoutePoint{QPoint(int(numbers[0]), int(numbers[1])), int(numbers[2]), ColorValue::toColor(numbers[3]),
                      std::nullopt};
}

QString pointRecord(const RoutePoint &point)
{
    return QStringLiteral("%1,%2,%3,%4")
            .arg(point.twips.x())
            .arg(point.twips.y())
            .arg(point.width)
            .arg(ColorValue::fromColor(point.color));
}

// The times parallel to the points, or the reason they are none.
std::optional<QList<qint64>> pointTimes(const QJsonValue &value, qsizetype count, QString *problem)
{
    const QString key = quoted(QStringLiteral("times"));
    if (!value.isArray() || value.toArray().size() != count) {
        *problem = QStringLiteral("la clé %1 doit être une liste d'autant de dates que de points (%2)")
                           .arg(key)
                           .arg(count);
        return std::nullopt;
    }
    QList<qint64> times;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto time = IsoTime::parse(list.at(i).toString());
        if (!list.at(i).isString() || !time) {
            *problem = QStringLiteral("la clé %1 : l'élément %2 (%3) n'est pas une date ISO 8601")
                               .arg(key)
                               .arg(i + 1)
                               .arg(QString::fromUtf8(jsonText(list.at(i))));
            return std::nullopt;
        }
        times << *time;
    }
    return times;
}

std::optional<RouteFile> parse(const QJsonObject &json, const QString &folder, QString *problem)
{
    for (const char *key : {"format", "version", "points"}) {
        if (!json.contains(QLatin1String(key))) {
            *problem = QStringLiteral("la clé %1 manque").arg(quoted(QLatin1String(key)));
            return std::nullopt;
        }
    }
    if (json.value(QLatin1String("format")) != RouteFile::format) {
        *problem = QStringLiteral("la clé %1 doit valoir %2")
                           .arg(quoted(QStringLiteral("format")), quoted(RouteFile::format));
        return std::nullopt;
    }
    const auto version = wholeNumber(json, QStringLiteral("version"), 1,
                                     std::numeric_limits<qint32>::max(), problem);
    if (!version)
        return std::nullopt;
    if (*version > RouteFile::version) {
        *problem = QStringLiteral("il vient d'une version plus récente du programme (version %1 "
                                  "du format ; celle-ci lit jusqu'à la version %2)")
                           .arg(*version)
                           .arg(RouteFile::version);
        return std::nullopt;
    }

    RouteFile route;
    const QJsonValue points = json.value(QLatin1String("points"));
    if (!points.isArray()) {
        *problem = QStringLiteral("la clé %1 doit être une liste").arg(quoted(QStringLiteral("points")));
        return std::nullopt;
    }
    const QJsonArray list = points.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto record = pointRecord(list.at(i), int(i + 1), problem);
        if (!record)
            return std::nullopt;
        route.points << *record;
    }

    if (json.contains(QLatin1String("times"))) {
        const auto times = pointTimes(json.value(QLatin1String("times")), route.points.size(), problem);
        if (!times)
            return std::nullopt;
        for (qsizetype i = 0; i < times->size(); ++i)
            route.points[i].time = times->at(i);
    }
    if (json.contains(Georef::routeKey)) {
        const auto georef = Georef::fromJson(json.value(Georef::routeKey), problem);
        if (!georef)
            return std::nullopt;
        route.georef = *georef;
    }

    const QJsonValue picture = json.value(QLatin1String("picture"));
    if (picture.isString() && !picture.toString().isEmpty())
        route.picture = QDir::cleanPath(QDir(folder).absoluteFilePath(picture.toString()));
    else if (!picture.isNull() && !picture.isUndefined() && !picture.isString()) {
        *problem = QStringLiteral("la clé %1 doit être un chemin ou null").arg(quoted(QStringLiteral("picture")));
        return std::nullopt;
    }

    const QJsonValue prefix = json.value(QLatin1String("prefix"));
    if (prefix.isString())
        route.prefix = prefix.toString();
    else if (!prefix.isUndefined()) {
        *problem = QStringLiteral("la clé %1 doit être un texte").arg(quoted(QStringLiteral("prefix")));
        return std::nullopt;
    }

    struct Setting { const char *key; qint64 min, max; qint64 *value; };
    qint64 start = route.start, frames = route.frames, width = route.width, color = route.color;
    const Setting settings[] = {
        {"start", RouteFile::minNumber, RouteFile::maxNumber, &start},
        {"frames", RouteFile::minNumber, RouteFile::maxNumber, &frames},
        {"width", RouteFile::minWidth, RouteFile::maxWidth, &width},
        {"color", 0, RouteFile::maxColor, &color},
    };
    for (const Setting &setting : settings) {
        const QString key = QLatin1String(setting.key);
        if (!json.contains(key))
            continue;
        const auto value = wholeNumber(json, key, setting.min, setting.max, problem);
        if (!value)
            return std::nullopt;
        *setting.value = *value;
    }
    route.start = int(start);
    route.frames = int(frames);
    route.width = int(width);
    route.color = color;

    route.others = json;
    for (const char *key : knownKeys)
        route.others.remove(QLatin1String(key));
    return route;
}

}

QByteArray RouteFile::toJson(const QString &folder) const
{
    const QString picturePathText = picturePath(picture, folder);
    QJsonObject json = others;
    json.insert(QStringLiteral("format"), format);
    json.insert(QStringLiteral("version"), version);
    json.insert(QStringLiteral("picture"),
                picture.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(picturePathText));
    QJsonArray records;
    for (const RoutePoint &point : points)
        records.append(pointRecord(point));
    json.insert(QStringLiteral("points"), records);
    // Times only when every point has one; georef only when it says something, so that a
    // projection chosen before any reference point is placed is kept.
    const QList<qint64> times = RoutePoint::timesOf(points);
    if (!times.isEmpty()) {
        QJsonArray texts;
        for (qint64 time : times)
            texts.append(IsoTime::text(time));
        json.insert(QStringLiteral("times"), texts);
    }
    if (georef != Georef())
        json.insert(Georef::routeKey, georef.toJson());
    json.insert(QStringLiteral("prefix"), prefix);
    json.insert(QStringLiteral("start"), start);
    json.insert(QStringLiteral("frames"), frames);
    json.insert(QStringLiteral("width"), width);
    json.insert(QStringLiteral("color"), color);

    // Written by hand rather than by QJsonDocument, which sorts the keys: a person
    // reading the file meets the format and the points first.
    QStringList order;
    for (const char *key : knownKeys) {
        if (json.contains(QLatin1String(key)))
            order << QLatin1String(key);
    }
    for (const QString &key : others.keys())
        order << key;
    QByteArray text = "{\n";
    for (const QString &key : order) {
        text += "    " + jsonText(key) + ": " + jsonText(json.value(key));
        text += key == order.constLast() ? "\n" : ",\n";
    }
    return text + "}\n";
}

std::optional<RouteFile> RouteFile::fromJson(const QByteArray &json, const QString &folder,
                                             QString *problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("ce n'est pas du JSON valide (erreur à l'octet %1)").arg(error.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        *problem = QStringLiteral("le document n'est pas un objet JSON");
        return std::nullopt;
    }
    return parse(document.object(), folder, problem);
}

QString RouteFile::write(const QString &path) const
{
    return WholeFile::write(path, toJson(QFileInfo(path).absolutePath()));
}

std::optional<RouteFile> RouteFile::read(const QString &path, QString *problem)
{
    const QString shown = quoted(QDir::toNativeSeparators(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Impossible de lire le trajet %1 : %2").arg(shown, SystemError::text(errno));
        return std::nullopt;
    }
    QString why;
    auto route = fromJson(file.readAll(), QFileInfo(path).absolutePath(), &why);
    if (!route)
        *problem = unreadable(path, why);
    return route;
}

QString RouteFile::unreadable(const QString &path, const QString &why)
{
    return QStringLiteral("Le fichier %1 n'est pas un trajet lisible : %2.")
            .arg(quoted(QDir::toNativeSeparators(path)), why);
}
