/*
 * Reads a leg's vehicle value from a route file and writes it back. A bare name sets a built-in
 * vehicle. An object is checked against one of two key lists, chosen by whether it has builtIn;
 * its size is read, then readBuiltIn or readPicture finishes it. Pictures resolve against the
 * route's folder and are kept in m_read by cleaned absolute path, so one VehicleKey used for all
 * of a route's legs reads each file once. text writes the forms read accepts.
 */
#include "route/VehicleKey.h"

#include "route/RouteJson.h"
#include "route/VehiclePicture.h"

#include <QDir>
#include <QJsonObject>

using namespace RouteJson;

namespace {

const char *const builtInKeys[] = {"builtIn", "size"};
const char *const pictureKeys[] = {"picture", "size"};

const QString builtInKey = QStringLiteral("builtIn");

}

VehicleKey::VehicleKey(const QString &folder, QStringList *lostPictures)
    : m_folder(folder)
    , m_lost(lostPictures)
{
}

bool VehicleKey::read(const QJsonValue &value, const QString &where, RouteLeg &leg, QString *problem)
{
    if (!value.isObject()) {
        // A non-string gives empty text here, and is refused by the isString test either way.
        const auto named = RouteLeg::vehicleNamed(value.toString());
        if (!value.isString() || !named) {
            *problem = QStringLiteral("la clé %1 doit valoir %2, ou un objet { \"builtIn\", \"size\" } ou "
                                      "{ \"picture\", \"size\" }")
                               .arg(quoted(where), oneOf(RouteLeg::vehicleNames));
            return false;
        }
        leg.vehicle = *named;
        return true;
    }
    // The presence of builtIn alone decides the form, so an object with neither key is checked as
    // a picture object.
    const bool ours = value.toObject().contains(builtInKey);
    const auto json = ours ? objectOf(value, builtInKeys, where, problem) : objectOf(value, pictureKeys, where, problem);
    const auto size = json ? numberIn(json->value(QLatin1String("size")), where + QStringLiteral(".size"),
                                      RouteLeg::minVehicleSize, RouteLeg::maxVehicleSize, true, problem)
                           : std::nullopt;
    if (!size)
        return false;
    // int() drops any fraction of the size, so 96.7 gives 96.
    return ours ? readBuiltIn(*json, where, int(*size), leg, problem)
                : readPicture(*json, where, int(*size), leg, problem);
}

bool VehicleKey::readBuiltIn(const QJsonObject &json, const QString &where, int size, RouteLeg &leg, QString *problem)
{
    // "none" has no size.
    const QStringList ours = RouteLeg::vehicleNames.mid(1);
    const QJsonValue name = json.value(builtInKey);
    if (!name.isString() || !ours.contains(name.toString())) {
        *problem = QStringLiteral("la clé %1 doit valoir %2")
                           .arg(quoted(where + QStringLiteral(".builtIn")), oneOf(ours));
        return false;
    }
    leg.vehicle = *RouteLeg::vehicleNamed(name.toString());
    leg.vehicleSize = size;
    return true;
}

bool VehicleKey::readPicture(const QJsonObject &json, const QString &where, int size, RouteLeg &leg, QString *problem)
{
    const QString pictureKey = where + QStringLiteral(".picture");
    const QJsonValue picture = json.value(QLatin1String("picture"));
    if (!picture.isString() || picture.toString().isEmpty()) {
        *problem = QStringLiteral("la clé %1 doit être un chemin").arg(quoted(pictureKey));
        return false;
    }
    // Relative paths resolve against the route's folder and are cleaned, so "bus.png" and
    // "./bus.png" share one cache entry.
    const QString path = QDir::cleanPath(QDir(m_folder).absoluteFilePath(picture.toString()));
    auto known = m_read.constFind(path);
    if (known == m_read.cend()) {
        QString why;
        const auto image = VehiclePicture::read(path, &why);
        // A failed picture is not cached, so each leg naming it tries again. Its path is listed
        // once, and the leg loses its vehicle while the route still reads.
        if (!image && m_lost) {
            if (!m_lost->contains(path))
                m_lost->append(path);
            leg.vehicle = RouteLeg::Vehicle::None;
            return true;
        }
        if (!image) {
            *problem = QStringLiteral("la clé %1 : l'image %2 ne se lit pas (%3)")
                               .arg(quoted(pictureKey), quoted(QDir::toNativeSeparators(path)), why);
            return false;
        }
        // The iterator of the new entry serves the assignment below just as a cached one would.
        known = m_read.insert(path, *image);
    }
    leg.vehicle = RouteLeg::Vehicle::Picture;
    leg.vehiclePicture = path;
    leg.vehicleSize = size;
    leg.vehicleImage = *known;
    return true;
}

QByteArray VehicleKey::text(const RouteLeg &leg, const QString &folder)
{
    if (leg.vehicle == RouteLeg::Vehicle::Picture) {
        return "{\"picture\": " + jsonText(picturePath(leg.vehiclePicture, folder)) + ", \"size\": "
                + jsonText(leg.vehicleSize) + "}";
    }
    // A built-in vehicle with a size of 0 or below is written, like None, as a bare name.
    if (leg.vehicle != RouteLeg::Vehicle::None && leg.vehicleSize > 0) {
        return "{\"builtIn\": " + jsonText(RouteLeg::nameOf(leg.vehicle)) + ", \"size\": " + jsonText(leg.vehicleSize)
                + "}";
    }
    return jsonText(RouteLeg::nameOf(leg.vehicle));
}
