#pragma once

#include "route/Georef.h"
#include "route/RouteLabel.h"
#include "route/RouteLeg.h"
#include "route/RoutePoint.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// A route as it lasts on disk (".trajet"): a UTF-8 JSON document a user may read and
// edit by hand. It holds the journey (its legs and their points), the background
// picture's path and the toolbar's settings. A route that needs nothing the first
// format lacks (one plain leg with no new piece, points on whole twips) is
// written in that format, version 1, for older copies of the program; any other in
// version 2. Keys this program does not know are kept as read and written
// back unchanged, so that a file made by a later version loses nothing here.
class RouteFile
{
public:
    static const QString format;
    // The latest version this program reads and writes.
    static constexpr int version = 2;
    static const QString extension;

    // The values the window starts with: a key missing from a file takes these, never
    // a remembered setting, so a file renders the same on every machine.
    static const QString initialPrefix;
    static constexpr int initialStart = 1;
    static constexpr int initialFrames = 1;
    static constexpr int initialWidth = 4;
    // Blue.
    static constexpr qint64 initialColor = 16711680;

    // Ranges, as the toolbar's fields allow them.
    static constexpr int minNumber = -9;
    static constexpr int maxNumber = 99;
    static constexpr int minWidth = 1;
    static constexpr int maxWidth = 99;
    static constexpr qint64 maxColor = 16777215;

    // The picture's absolute path; empty for the built-in picture.
    QString picture;
    // The picture's reference points; none when the map is not placed on the globe.
    Georef georef;
    // Every leg's points, in order, each with its leg's number. Version 1 writes them as
    // the records "X,Y,Width,Color", with their times (a GPS track's) only when every
    // point has one.
    QList<RoutePoint> points;
    // One for each leg, never none; a leg may have no point yet.
    QList<RouteLeg> legs{RouteLeg()};
    // The places named on the map, in the order they are drawn; only in version 2.
    QList<RouteLabel> labels;
    QString prefix = initialPrefix;
    int start = initialStart;
    int frames = initialFrames;
    int width = initialWidth;
    qint64 color = initialColor;
    // Every key of the file this program does not know ("animation" among them).
    QJsonObject others;

    // The version the document is written in: 1 when the route needs nothing more.
    int writtenVersion() const;
    // The document; the picture is written relative to folder when it lies in it or
    // below, absolute otherwise (always absolute when folder is empty).
    QByteArray toJson(const QString &folder) const;
    // Nothing when the document is no route this version reads; problem then says
    // what and where, in words for the user. A relative picture is taken from folder.
    // A vehicle's picture that does not read refuses the route, unless lostPictures is
    // given: its leg then has no vehicle, and its path is added there.
    static std::optional<RouteFile> fromJson(const QByteArray &json, const QString &folder,
                                             QString *problem, QStringList *lostPictures = nullptr);

    // The file, written whole or not at all; the reason in words when it fails, empty
    // text when it succeeds.
    QString write(const QString &path) const;
    // Nothing when the file cannot be read or is no route; problem then names the file.
    static std::optional<RouteFile> read(const QString &path, QString *problem);
    // What the user is told of a file that is no route, for reason why.
    static QString unreadable(const QString &path, const QString &why);
};
