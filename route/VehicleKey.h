#pragma once

#include "route/RouteLeg.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// A leg's key "vehicle" in a route file: one of ours by its name ("car"), one of ours
// at a size of its own ({"builtIn": "car", "size": 96}), or the user's picture
// ({"picture": "bus.png", "size": 64}), taken from the file's folder as the background
// picture is. Each picture is read once, however many legs show it.
class VehicleKey
{
public:
    // lostPictures: when given, a picture that does not read leaves its leg without a
    // vehicle, its path added there, rather than refusing the route.
    explicit VehicleKey(const QString &folder, QStringList *lostPictures = nullptr);

    // The vehicle value says, into leg; false, with the reason, when it does not read.
    // where: the key in full, "legs[2].vehicle".
    bool read(const QJsonValue &value, const QString &where, RouteLeg &leg, QString *problem);
    // The value of leg's vehicle, written for a file in folder. Ours without a size of its
    // own is its name alone, as files were written before sizes.
    static QByteArray text(const RouteLeg &leg, const QString &folder);

private:
    // The rest of a vehicle object of size, once its keys and size read.
    bool readBuiltIn(const QJsonObject &json, const QString &where, int size, RouteLeg &leg, QString *problem);
    bool readPicture(const QJsonObject &json, const QString &where, int size, RouteLeg &leg, QString *problem);

    QString m_folder;
    QStringList *m_lost;
    QHash<QString, QImage> m_read;
};
