/*
 * Reads and writes a route as JSON in one of two formats. Version 1 keeps one leg's points as
 * "X,Y,width,colour" records in whole twips, with an optional parallel list of times. Version 2
 * keeps legs that each hold their points as objects, plus optional labels. fromJson parses the
 * bytes and passes the object to parse, which checks keys in a fixed order and stops at the first
 * failure, leaving its French text in problem. toJson writes the lowest version that holds the
 * route, as writtenVersion decides, and lays the keys out by hand; keys the read version does not
 * know stay in others and are written back.
 */
#include "route/RouteFile.h"

#include "platform/ColorValue.h"
#include "platform/SystemError.h"
#include "platform/Twips.h"
#include "platform/WholeFile.h"
#include "route/IsoTime.h"
#include "route/RouteJson.h"
#include "route/VehicleKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <limits>

// The value the format key must hold exactly; any other refuses the file.
const QString RouteFile::format = QStringLiteral("corvelin-trajet");
const QString RouteFile::extension = QStringLiteral("trajet");
const QString RouteFile::initialPrefix = QStringLiteral("Seq");

using namespace RouteJson;

namespace {

// The keys each version knows, in the order they are written; a journey's legs come
// last, after any key of a later version.
const char *const firstKeys[] = {"format", "version", "picture", "georef", "points", "times",
                                 "prefix", "start", "frames", "width", "color"};
// Also the keys parse strips from a version-2 file's others, so that only unknown keys are kept
// there.
const char *const journeyKeys[] = {"format", "version", "picture", "georef", "prefix", "start",
                                   "frames", "width", "color", "legs", "labels"};
// Any key outside these lists makes a read fail: unknownKey's text is taken as the problem
// whenever it is not empty.
const char *const legKeys[] = {"points", "pauseAfter", "vehicle", "line", "outline", "arc"};
const char *const outlineKeys[] = {"width", "color"};
const char *const pointKeys[] = {"x", "y", "width", "color", "time", "break"};
const char *const labelKeys[] = {"leg", "point", "text", "side", "size", "color", "halo"};

const QString animationKey = QStringLiteral("animation");
const QString markerKey = QStringLiteral("marker");

// Positions as far as the first version's whole twips reach, so that such a point
// written in the second one reads again.
constexpr double minPixel = double(std::numeric_limits<qint32>::min()) / Twips::perPixel;
// The first version stores X and Y as 32-bit whole twips; dividing those limits by the twips per
// pixel gives the same bounds in pixels for the second.
constexpr double maxPixel = double(std::numeric_limits<qint32>::max()) / Twips::perPixel;

std::optional<qint64> wholeNumber(const QJsonObject &json, const QString &key, qint64 min,
                                  qint64 max, QString *problem)
{
    // The bounds go to numberIn as doubles, and its result is cut to a qint64.
    const auto number = numberIn(json.value(key), key, double(min), double(max), true, problem);
    return number ? std::optional<qint64>(qint64(*number)) : std::nullopt;
}

// A colour "#rrggbb", or the reason it is none; name is the key in full.
std::optional<QColor> hexColor(const QJsonValue &value, const QString &name, QString *problem)
{
    // Built once and reused; it takes exactly "#" and six hexadecimal digits, so "#abc" or a
    // colour name fails.
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    if (!value.isString() || !hex.match(value.toString()).hasMatch()) {
        *problem = QStringLiteral("la clé %1 doit être une couleur « #rrvvbb »").arg(quoted(name));
        return std::nullopt;
    }
    return QColor(value.toString());
}

// The point a record "X,Y,Width,Color" stands for, or the reason it is none.
std::optional<RoutePoint> pointRecord(const QJsonValue &value, int number, QString *problem)
{
    // At most 12 digits, so toLongLong cannot overflow and the ranges below do the real check.
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,12}$"));
    const QString where = QStringLiteral("le point %1 de %2").arg(number).arg(quoted(QStringLiteral("points")));
    // A value that is not a string reads as empty text, one field, and fails the count of four;
    // "10,20,3" fails too.
    const QStringList fields = value.toString().split(QLatin1Char(','));
    bool readable = value.isString() && fields.size() == 4;
    QList<qint64> numbers;
    for (const QString &field : fields) {
        readable = readable && whole.match(field).hasMatch();
        // Every field is converted, but the numbers are used only when all four matched.
        numbers << field.toLongLong();
    }
    if (!readable) {
        *problem = QStringLiteral("%1 (%2) ne se lit pas comme quatre nombres entiers "
                                  "X,Y,largeur,couleur")
                           .arg(where, QString::fromUtf8(jsonText(value)));
        return std::nullopt;
    }
    struct Range { const char *name; qint64 min, max; };
    // X and Y must fit an int, as the twips are built from ints; the width and colour take
    // RouteFile's own bounds.
    const Range ranges[] = {
        {"X", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
        {"Y", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
        {"la largeur", RouteFile::minWidth, RouteFile::maxWidth},
        {"la couleur", 0, RouteFile::maxColor},
    };
    for (int i = 0; i < 4; ++i) {
        // The first field out of range is named, with its value and its bounds.
        if (numbers[i] < ranges[i].min || numbers[i] > ranges[i].max) {
            *problem = QStringLiteral("%1 : %2 vaut %3, hors de %4 à %5")
                               .arg(where, QLatin1String(ranges[i].name))
                               .arg(numbers[i])
                               .arg(ranges[i].min)
                               .arg(ranges[i].max);
            return std::nullopt;
        }
    }
    return RoutePoint::atTwips(QPoint(int(numbers[0]), int(numbers[1])), int(numbers[2]),
                               ColorValue::toColor(numbers[3]));
}

// Only for a point on whole twips.
QString pointRecord(const RoutePoint &point)
{
    const QPoint twips = point.wholeTwips().value_or(QPoint());
    return QStringLiteral("%1,%2,%3,%4")
            .arg(twips.x())
            .arg(twips.y())
            .arg(point.width)
            .arg(ColorValue::fromColor(point.color));
}

// A point of a leg, { "x", "y", "width", "color" and maybe "time" and "break" }, or the
// reason it is none; where: its name in full, "legs[0].points[3]".
std::optional<RoutePoint> journeyPoint(const QJsonValue &value, const QString &where, int leg, QString *problem)
{
    if (!value.isObject()) {
        *problem = QStringLiteral("%1 doit être un objet").arg(quoted(where));
        return std::nullopt;
    }
    const QJsonObject json = value.toObject();
    *problem = unknownKey(json, pointKeys, where);
    if (!problem->isEmpty())
        return std::nullopt;
    // Full names for the problems, such as "legs[0].points[3].x".
    const auto name = [&where](const char *key) { return where + QLatin1Char('.') + QLatin1String(key); };
    // Position, width and colour are required; time and break are optional.
    for (const char *key : {"x", "y", "width", "color"}) {
        if (!json.contains(QLatin1String(key))) {
            *problem = QStringLiteral("la clé %1 manque").arg(quoted(name(key)));
            return std::nullopt;
        }
    }
    RoutePoint point;
    point.leg = leg;
    // Each number is read only when the one before it was, so problem keeps the first failure and
    // no later read overwrites it.
    const auto x = numberIn(json.value(QLatin1String("x")), name("x"), minPixel, maxPixel, false, problem);
    const auto y = x ? numberIn(json.value(QLatin1String("y")), name("y"), minPixel, maxPixel, false, problem)
                     : std::nullopt;
    const auto width = y ? numberIn(json.value(QLatin1String("width")), name("width"), RouteFile::minWidth,
                                    RouteFile::maxWidth, true, problem)
                         : std::nullopt;
    if (!width)
        return std::nullopt;
    point.position = QPointF(*x, *y);
    point.width = int(*width);

    const auto color = hexColor(json.value(QLatin1String("color")), name("color"), problem);
    if (!color)
        return std::nullopt;
    point.color = *color;

    if (json.contains(QLatin1String("time"))) {
        const QJsonValue time = json.value(QLatin1String("time"));
        // A time that is not a string is treated as one that does not parse.
        point.time = time.isString() ? IsoTime::parse(time.toString()) : std::nullopt;
        if (!point.time) {
            *problem = QStringLiteral("la clé %1 (%2) n'est pas une date ISO 8601")
                               .arg(quoted(name("time")), QString::fromUtf8(jsonText(time)));
            return std::nullopt;
        }
    }
    if (json.contains(QLatin1String("break"))) {
        const QJsonValue pieceStart = json.value(QLatin1String("break"));
        if (!pieceStart.isBool()) {
            *problem = QStringLiteral("la clé %1 doit valoir true ou false").arg(quoted(name("break")));
            return std::nullopt;
        }
        point.pieceStart = pieceStart.toBool();
    }
    return point;
}

// What a leg says besides its points, each key at its default when missing, or the
// reason it is none; where: the leg's name in full, "legs[2]".
std::optional<RouteLeg> legAttributes(const QJsonObject &json, const QString &where, VehicleKey &vehicles,
                                      QString *problem)
{
    const auto name = [&where](const char *key) { return where + QLatin1Char('.') + QLatin1String(key); };
    // The leg starts at its defaults; each key present overrides one.
    RouteLeg leg;
    if (json.contains(QLatin1String("pauseAfter"))) {
        const auto pause = numberIn(json.value(QLatin1String("pauseAfter")), name("pauseAfter"), 0,
                                    RouteLeg::maxPause, false, problem);
        if (!pause)
            return std::nullopt;
        leg.pauseAfter = *pause;
    }
    // VehicleKey reads the vehicle into the leg itself; false ends the read with its problem.
    if (json.contains(QLatin1String("vehicle"))
        && !vehicles.read(json.value(QLatin1String("vehicle")), name("vehicle"), leg, problem))
        return std::nullopt;
    const QJsonValue line = json.value(QLatin1String("line"));
    if (!line.isUndefined()) {
        const auto named = RouteLeg::lineNamed(line.toString());
        // A value that is not a string is refused by the isString test, whatever its empty text
        // might name.
        if (!line.isString() || !named) {
            *problem = QStringLiteral("la clé %1 doit valoir %2").arg(quoted(name("line")), oneOf(RouteLeg::lineNames));
            return std::nullopt;
        }
        leg.line = *named;
    }
    const QJsonValue outline = json.value(QLatin1String("outline"));
    // A null outline counts as none, as if the key were missing.
    if (!outline.isUndefined() && !outline.isNull()) {
        // Object, width and colour are chained as for a point, so the first failure's problem
        // stays.
        const auto object = objectOf(outline, outlineKeys, name("outline"), problem);
        const auto width = object ? numberIn(object->value(QLatin1String("width")), name("outline") + QStringLiteral(".width"),
                                             RouteLeg::minOutline, RouteLeg::maxOutline, true, problem)
                                  : std::nullopt;
        const auto color = width ? hexColor(object->value(QLatin1String("color")), name("outline") + QStringLiteral(".color"),
                                            problem)
                                 : std::nullopt;
        if (!color)
            return std::nullopt;
        leg.outline = RouteLeg::Outline{int(*width), *color};
    }
    if (json.contains(QLatin1String("arc"))) {
        const auto arc = numberIn(json.value(QLatin1String("arc")), name("arc"), -RouteLeg::maxArc, RouteLeg::maxArc,
                                  false, problem);
        if (!arc)
            return std::nullopt;
        leg.arc = *arc;
    }
    return leg;
}

// The legs of a journey, their points into points, or the reason they are none.
std::optional<QList<RouteLeg>> journeyLegs(const QJsonValue &value, VehicleKey &vehicles,
                                           QList<RoutePoint> &points, QString *problem)
{
    const QJsonArray list = value.toArray();
    // At least one leg is required, so a version-2 route never has an empty list of legs.
    if (!value.isArray() || list.isEmpty()) {
        *problem = QStringLiteral("la clé %1 doit être une liste d'une étape au moins").arg(quoted(QStringLiteral("legs")));
        return std::nullopt;
    }
    QList<RouteLeg> legs;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("legs[%1]").arg(i);
        const auto name = [&where](const char *key) { return where + QLatin1Char('.') + QLatin1String(key); };
        if (!list.at(i).isObject()) {
            *problem = QStringLiteral("%1 doit être un objet").arg(quoted(where));
            return std::nullopt;
        }
        const QJsonObject json = list.at(i).toObject();
        *problem = unknownKey(json, legKeys, where);
        if (!problem->isEmpty())
            return std::nullopt;
        const QJsonValue legPoints = json.value(QLatin1String("points"));
        if (!legPoints.isArray()) {
            *problem = QStringLiteral("la clé %1 doit être une liste").arg(quoted(name("points")));
            return std::nullopt;
        }
        const QJsonArray pointList = legPoints.toArray();
        // The points of every leg go into one list in file order, each tagged with its leg's
        // index, so leg i's points follow those of leg i - 1.
        for (qsizetype j = 0; j < pointList.size(); ++j) {
            const auto point = journeyPoint(pointList.at(j), QStringLiteral("%1.points[%2]").arg(where).arg(j),
                                            int(i), problem);
            if (!point)
                return std::nullopt;
            points << *point;
        }
        // Read after its points, so a bad point is reported before a bad leg key.
        const auto leg = legAttributes(json, where, vehicles, problem);
        if (!leg)
            return std::nullopt;
        legs << *leg;
    }
    return legs;
}

// The places named, each on a point of legs (whose points are points), or the reason
// they are none.
std::optional<QList<RouteLabel>> journeyLabels(const QJsonValue &value, const QList<RouteLeg> &legs,
                                               const QList<RoutePoint> &points, QString *problem)
{
    if (!value.isArray()) {
        *problem = QStringLiteral("la clé %1 doit être une liste").arg(quoted(QStringLiteral("labels")));
        return std::nullopt;
    }
    // How many points each leg has, to check a label's point index; a leg number past the last
    // counts for the last.
    QList<qsizetype> pointsOfLeg(legs.size(), 0);
    for (const RoutePoint &point : points)
        ++pointsOfLeg[std::min<qsizetype>(point.leg, legs.size() - 1)];
    QList<RouteLabel> labels;
    const QJsonArray list = value.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("labels[%1]").arg(i);
        const auto name = [&where](const char *key) { return where + QLatin1Char('.') + QLatin1String(key); };
        if (!list.at(i).isObject()) {
            *problem = QStringLiteral("%1 doit être un objet").arg(quoted(where));
            return std::nullopt;
        }
        const QJsonObject json = list.at(i).toObject();
        *problem = unknownKey(json, labelKeys, where);
        // The unknown key's problem wins; otherwise the first of leg, point and text that is
        // missing.
        for (const char *key : {"leg", "point", "text"}) {
            if (problem->isEmpty() && !json.contains(QLatin1String(key)))
                *problem = QStringLiteral("la clé %1 manque").arg(quoted(name(key)));
        }
        if (!problem->isEmpty())
            return std::nullopt;
        RouteLabel label;
        // The leg index must lie within the legs: with 3 legs, 0 to 2.
        const auto leg = numberIn(json.value(QLatin1String("leg")), name("leg"), 0, double(legs.size() - 1), true,
                                  problem);
        if (!leg)
            return std::nullopt;
        label.leg = int(*leg);
        const qsizetype count = pointsOfLeg.at(label.leg);
        // A leg without points cannot carry a label.
        if (count == 0) {
            *problem = QStringLiteral("la clé %1 : l'étape %2 n'a aucun point").arg(quoted(name("point"))).arg(label.leg);
            return std::nullopt;
        }
        // The point is counted within its leg, not the whole route: a leg of 5 points takes 0 to
        // 4.
        const auto point = numberIn(json.value(QLatin1String("point")), name("point"), 0, double(count - 1), true,
                                    problem);
        if (!point)
            return std::nullopt;
        label.point = int(*point);
        const QJsonValue text = json.value(QLatin1String("text"));
        // Counted in Unicode code points, so a character outside the basic plane counts once; a
        // non-string reads as empty and fails the minimum of 1.
        const qsizetype length = text.toString().toUcs4().size();
        if (!text.isString() || length < 1 || length > RouteLabel::maxText) {
            *problem = QStringLiteral("la clé %1 doit être un texte de 1 à %2 caractères")
                               .arg(quoted(name("text")))
                               .arg(RouteLabel::maxText);
            return std::nullopt;
        }
        label.text = text.toString();
        const QJsonValue side = json.value(QLatin1String("side"));
        if (!side.isUndefined()) {
            const auto named = RouteLabel::sideNamed(side.toString());
            if (!side.isString() || !named) {
                *problem = QStringLiteral("la clé %1 doit valoir %2").arg(quoted(name("side")), oneOf(RouteLabel::sideNames));
                return std::nullopt;
            }
            label.side = *named;
        }
        if (json.contains(QLatin1String("size"))) {
            const auto size = numberIn(json.value(QLatin1String("size")), name("size"), RouteLabel::minSize,
                                       RouteLabel::maxSize, false, problem);
            if (!size)
                return std::nullopt;
            label.size = *size;
        }
        // Colour and halo are read alike, each only when present.
        for (const auto &[key, color] : {std::pair{"color", &label.color}, std::pair{"halo", &label.halo}}) {
            if (!json.contains(QLatin1String(key)))
                continue;
            const auto read = hexColor(json.value(QLatin1String(key)), name(key), problem);
            if (!read)
                return std::nullopt;
            *color = *read;
        }
        labels << label;
    }
    return labels;
}

// The places named, each on a line of its own, indented to sit under the key.
QByteArray labelsText(const QList<RouteLabel> &labels)
{
    QByteArrayList lines;
    for (const RouteLabel &label : labels) {
        // Every key is written, defaults included, one label per line.
        lines << "        {\"leg\": " + jsonText(label.leg) + ", \"point\": " + jsonText(label.point)
                        + ", \"text\": " + jsonText(label.text) + ", \"side\": " + jsonText(RouteLabel::nameOf(label.side))
                        + ", \"size\": " + jsonText(label.size) + ", \"color\": " + jsonText(label.color.name())
                        + ", \"halo\": " + jsonText(label.halo.name()) + "}";
    }
    return "[\n" + lines.join(",\n") + "\n    ]";
}

// What runs at the head of a first-version route, as its animation says: the car or
// nothing (its options' reader refuses any other word).
RouteLeg::Vehicle firstVehicle(const QJsonObject &others)
{
    const QJsonValue marker = others.value(animationKey).toObject().value(markerKey);
    // A missing marker, or any word but the car's, gives no vehicle.
    return marker.toString() == RouteLeg::nameOf(RouteLeg::Vehicle::Car) ? RouteLeg::Vehicle::Car
                                                                         : RouteLeg::Vehicle::None;
}

// A point of a leg, on one line.
QByteArray journeyPointText(const RoutePoint &point)
{
    QByteArray text = "{\"x\": " + jsonText(point.position.x()) + ", \"y\": " + jsonText(point.position.y())
            + ", \"width\": " + jsonText(point.width) + ", \"color\": " + jsonText(point.color.name());
    // Time and break only when set, so a point without them is written with its four keys alone.
    if (point.time)
        text += ", \"time\": " + jsonText(IsoTime::text(*point.time));
    if (point.pieceStart)
        text += ", \"break\": true";
    return text + "}";
}

// A leg's keys after its points, each on a line of its own; the look's keys only when
// they differ from their default, so a leg without them is written as before.
QByteArrayList legLines(const RouteLeg &leg, const QString &folder)
{
    // Pause and vehicle are always written; the look's keys follow only when they differ from
    // their defaults.
    QByteArrayList lines{"\"pauseAfter\": " + jsonText(leg.pauseAfter), "\"vehicle\": " + VehicleKey::text(leg, folder)};
    if (leg.line != RouteLeg::Line::Solid)
        lines << "\"line\": " + jsonText(RouteLeg::nameOf(leg.line));
    if (leg.outline)
        lines << "\"outline\": {\"width\": " + jsonText(leg.outline->width) + ", \"color\": "
                        + jsonText(leg.outline->color.name()) + "}";
    if (leg.arc != 0)
        lines << "\"arc\": " + jsonText(leg.arc);
    return lines;
}

// The legs as a key's value, each point on a line of its own, indented to sit under
// the key; a vehicle's picture is written as the background picture is.
QByteArray legsText(const QList<RouteLeg> &legs, const QList<RoutePoint> &points, const QString &folder)
{
    // The points in one pass: a track may have many legs and many points. A point of a
    // leg beyond the last goes to the last rather than being lost.
    QList<QByteArrayList> linesOfLeg(legs.size());
    for (const RoutePoint &point : points)
        linesOfLeg[std::min<qsizetype>(point.leg, legs.size() - 1)] << "                " + journeyPointText(point);
    QByteArray text = "[";
    for (qsizetype i = 0; i < legs.size(); ++i) {
        // A comma goes before every leg but the first.
        text += i == 0 ? "\n        {\n" : ",\n        {\n";
        const QByteArrayList &lines = linesOfLeg.at(i);
        // A leg without points still gets its key, as an empty list on one line.
        text += lines.isEmpty() ? QByteArray("            \"points\": [],\n")
                                : "            \"points\": [\n" + lines.join(",\n") + "\n            ],\n";
        text += "            " + legLines(legs.at(i), folder).join(",\n            ") + "\n        }";
    }
    return text + "\n    ]";
}

// The times parallel to the points, or the reason they are none.
std::optional<QList<qint64>> pointTimes(const QJsonValue &value, qsizetype count, QString *problem)
{
    const QString key = quoted(QStringLiteral("times"));
    // Exactly one time per point: 3 points with 2 times are refused.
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
        // A non-string element is refused whatever IsoTime makes of its empty text.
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

// Checks run in order and stop at the first failure: format and version present, the format's
// value, the version, then that version's points key.
std::optional<RouteFile> parse(const QJsonObject &json, const QString &folder, QStringList *lostPictures,
                               QString *problem)
{
    for (const char *key : {"format", "version"}) {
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
    // A version below 1 or beyond an int is refused before it is compared.
    const auto version = wholeNumber(json, QStringLiteral("version"), 1,
                                     std::numeric_limits<qint32>::max(), problem);
    if (!version)
        return std::nullopt;
    // A newer version is refused rather than read in part.
    if (*version > RouteFile::version) {
        *problem = QStringLiteral("il vient d'une version plus récente du programme (version %1 "
                                  "du format ; celle-ci lit jusqu'à la version %2)")
                           .arg(*version)
                           .arg(RouteFile::version);
        return std::nullopt;
    }

    RouteFile route;
    // Version 2 and every later one known here read as a journey of legs.
    const bool journey = *version >= 2;
    const QString pointsKey = journey ? QStringLiteral("legs") : QStringLiteral("points");
    if (!json.contains(pointsKey)) {
        *problem = QStringLiteral("la clé %1 manque").arg(quoted(pointsKey));
        return std::nullopt;
    }
    if (journey) {
        // The first version's keys would say something this one ignores.
        for (const char *key : {"points", "times"}) {
            if (json.contains(QLatin1String(key))) {
                *problem = QStringLiteral("la clé %1 n'est plus de la version 2 : les points sont dans %2")
                                   .arg(quoted(QLatin1String(key)), quoted(QStringLiteral("legs")));
                return std::nullopt;
            }
        }
        if (json.value(animationKey).toObject().contains(markerKey)) {
            *problem = QStringLiteral("la clé %1 n'est plus de la version 2 : chaque étape a son %2")
                               .arg(quoted(QStringLiteral("animation.marker")), quoted(QStringLiteral("vehicle")));
            return std::nullopt;
        }
        VehicleKey vehicles(folder, lostPictures);
        const auto legs = journeyLegs(json.value(pointsKey), vehicles, route.points, problem);
        if (!legs)
            return std::nullopt;
        route.legs = *legs;
        // Labels are optional, and are checked against the legs and points just read.
        if (json.contains(QLatin1String("labels"))) {
            const auto labels = journeyLabels(json.value(QLatin1String("labels")), route.legs, route.points, problem);
            if (!labels)
                return std::nullopt;
            route.labels = *labels;
        }
    } else {
        const QJsonValue points = json.value(pointsKey);
        if (!points.isArray()) {
            *problem = QStringLiteral("la clé %1 doit être une liste").arg(quoted(pointsKey));
            return std::nullopt;
        }
        const QJsonArray list = points.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // Records are numbered from 1 in problems.
            const auto record = pointRecord(list.at(i), int(i + 1), problem);
            if (!record)
                return std::nullopt;
            route.points << *record;
        }
        if (json.contains(QLatin1String("times"))) {
            const auto times = pointTimes(json.value(QLatin1String("times")), route.points.size(), problem);
            if (!times)
                return std::nullopt;
            // pointTimes has matched the count, so each point gets the time at its own index.
            for (qsizetype i = 0; i < times->size(); ++i)
                route.points[i].time = times->at(i);
        }
        // The first leg's vehicle comes from animation.marker, which the first version keeps
        // outside the points.
        route.legs.first().vehicle = firstVehicle(json);
    }
    if (json.contains(Georef::routeKey)) {
        const auto georef = Georef::fromJson(json.value(Georef::routeKey), problem);
        if (!georef)
            return std::nullopt;
        route.georef = *georef;
    }

    const QJsonValue picture = json.value(QLatin1String("picture"));
    // A non-empty path is resolved against folder and cleaned: "../a.png" with folder "/maps"
    // gives "/a.png". An empty string, null or a missing key leaves no picture; any other type is
    // refused.
    if (picture.isString() && !picture.toString().isEmpty())
        route.picture = QDir::cleanPath(QDir(folder).absoluteFilePath(picture.toString()));
    else if (!picture.isNull() && !picture.isUndefined() && !picture.isString()) {
        *problem = QStringLiteral("la clé %1 doit être un chemin ou null").arg(quoted(QStringLiteral("picture")));
        return std::nullopt;
    }

    const QJsonValue prefix = json.value(QLatin1String("prefix"));
    // A missing prefix keeps the default; an empty string is accepted.
    if (prefix.isString())
        route.prefix = prefix.toString();
    else if (!prefix.isUndefined()) {
        *problem = QStringLiteral("la clé %1 doit être un texte").arg(quoted(QStringLiteral("prefix")));
        return std::nullopt;
    }

    struct Setting { const char *key; qint64 min, max; qint64 *value; };
    // The settings start from the route's defaults and are read through qint64, each only when its
    // key is present.
    qint64 start = route.start, frames = route.frames, width = route.width, color = route.color;
    const Setting settings[] = {
        {"start", RouteFile::minNumber, RouteFile::maxNumber, &start},
        {"frames", RouteFile::minNumber, RouteFile::maxNumber, &frames},
        {"width", RouteFile::minWidth, RouteFile::maxWidth, &width},
        {"color", 0, RouteFile::maxColor, &color},
    };
    // Each setting is checked against its own range, and the first failure ends the read.
    for (const Setting &setting : settings) {
        const QString key = QLatin1String(setting.key);
        if (!json.contains(key))
            continue;
        const auto value = wholeNumber(json, key, setting.min, setting.max, problem);
        if (!value)
            return std::nullopt;
        *setting.value = *value;
    }
    // Narrowed to int only after every value has passed its range.
    route.start = int(start);
    route.frames = int(frames);
    route.width = int(width);
    route.color = color;

    // Every key outside the version's own list is kept in others, to be written back; a
    // first-version file's legs or labels keys land here too.
    route.others = json;
    const auto forget = [&route](const auto &keys) {
        for (const char *key : keys)
            route.others.remove(QLatin1String(key));
    };
    if (journey)
        forget(journeyKeys);
    else
        forget(firstKeys);
    return route;
}

}

int RouteFile::writtenVersion() const
{
    // Version 1 holds only one leg, and only a plain one.
    const bool oneLeg = legs.size() == 1 && legs.first().plain();
    // Its records hold whole twips and no piece breaks.
    const bool plain = std::all_of(points.cbegin(), points.cend(), [](const RoutePoint &point) {
        return !point.pieceStart && point.wholeTwips();
    });
    // The first version keeps times only when every point has one.
    const bool allTimesOrNone = RoutePoint::timesOf(points).size() == points.size()
            || std::none_of(points.cbegin(), points.cend(), [](const RoutePoint &point) { return point.time; });
    // Any label also needs version 2.
    return oneLeg && plain && allTimesOrNone && labels.isEmpty() ? 1 : 2;
}

QByteArray RouteFile::toJson(const QString &folder) const
{
    const QString picturePathText = picturePath(picture, folder);
    const bool journey = writtenVersion() >= 2;
    // others may hold legs or labels keys from a first-version file; a journey writes its own, so
    // those are dropped.
    QJsonObject kept = others;
    if (journey) {
        kept.remove(QStringLiteral("legs"));
        kept.remove(QStringLiteral("labels"));
    }
    // In a journey each leg names its vehicle, so the marker leaves the animation. In version 1
    // the marker is written only when others would read back another vehicle: a car leg with no
    // marker gets the car's name, while a leg without a vehicle and no marker is left alone.
    QJsonObject animation = others.value(animationKey).toObject();
    if (journey && animation.contains(markerKey)) {
        // Each leg names its vehicle.
        animation.remove(markerKey);
        kept.insert(animationKey, animation);
    } else if (!journey && firstVehicle(others) != legs.first().vehicle) {
        animation.insert(markerKey, RouteLeg::nameOf(legs.first().vehicle));
        kept.insert(animationKey, animation);
    }
    QJsonObject json = kept;
    json.insert(QStringLiteral("format"), format);
    // Version 1 whenever writtenVersion allows it, however new the program.
    json.insert(QStringLiteral("version"), journey ? version : 1);
    // A route without a picture writes null.
    json.insert(QStringLiteral("picture"),
                picture.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(picturePathText));
    if (!journey) {
        QJsonArray records;
        // writtenVersion has checked that every point is on whole twips before choosing version 1.
        for (const RoutePoint &point : points)
            records.append(pointRecord(point));
        json.insert(QStringLiteral("points"), records);
        // Times only when every point has one.
        const QList<qint64> times = RoutePoint::timesOf(points);
        if (!times.isEmpty()) {
            QJsonArray texts;
            for (qint64 time : times)
                texts.append(IsoTime::text(time));
            json.insert(QStringLiteral("times"), texts);
        }
    }
    // Georef only when it says something, so that a projection chosen before any
    // reference point is placed is kept.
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
    // The version's keys come first, in its list's order, each only when present.
    const auto put = [&](const auto &keys) {
        for (const char *key : keys) {
            if (json.contains(QLatin1String(key)))
                order << QLatin1String(key);
        }
    };
    if (journey)
        put(journeyKeys);
    else
        put(firstKeys);
    // Unknown keys follow, in the sorted order QJsonObject keeps them.
    for (const QString &key : kept.keys()) {
        if (!order.contains(key))
            order << key;
    }
    // legs is absent from json, so it is added here, after every other key.
    if (journey)
        order << QStringLiteral("legs");
    // Only when there are some, so that a journey without names is written as before.
    if (journey && !labels.isEmpty())
        order << QStringLiteral("labels");
    QByteArray text = "{\n";
    for (const QString &key : order) {
        QByteArray value;
        // Legs and labels come from the route itself, not from json.
        if (journey && key == QLatin1String("legs"))
            value = legsText(legs, points, folder);
        else if (journey && key == QLatin1String("labels"))
            value = labelsText(labels);
        else
            value = jsonText(json.value(key));
        text += "    " + jsonText(key) + ": " + value;
        // Each key is in order once, so only the real last one ends without a comma.
        text += key == order.constLast() ? "\n" : ",\n";
    }
    return text + "}\n";
}

std::optional<RouteFile> RouteFile::fromJson(const QByteArray &json, const QString &folder,
                                             QString *problem, QStringList *lostPictures)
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
    // folder is where relative picture paths start.
    return parse(document.object(), folder, lostPictures, problem);
}

QString RouteFile::write(const QString &path) const
{
    // The file's own folder, against which picturePath writes the picture's path.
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
    // No list of lost pictures is asked for here.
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
