/*
 * Finds and parses world files. beside tries each known suffix next to a picture, lower case
 * before upper. read refuses an oversized file and anything but six finite numbers, builds the
 * pixel-to-map matrix from them, and lets the top-left pixel's coordinates choose degrees or Web
 * Mercator metres before GeoTransform turns it into a transform.
 */
#include "route/WorldFile.h"

#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>

namespace {

// Bigger than any world file; a bigger file is no world file.
constexpr qint64 maxSize = 4096;

}

QString WorldFile::beside(const QString &picturePath)
{
    if (picturePath.isEmpty())
        return QString();
    const QFileInfo picture(picturePath);
    // completeBaseName keeps inner dots: map.tiles.png looks for map.tiles.jgw, then
    // map.tiles.JGW; only the suffix changes case.
    const QString base = picture.dir().filePath(picture.completeBaseName());
    for (const char *suffix : {".jgw", ".pgw", ".bpw", ".wld"}) {
        for (const QString &name : {base + QLatin1String(suffix), base + QString::fromLatin1(suffix).toUpper()}) {
            if (QFileInfo(name).isFile())
                return name;
        }
    }
    return QString();
}

std::optional<GeoTransform> WorldFile::read(const QString &path, QString *problem)
{
    const QString shown = QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("Impossible de lire le fichier de calage %1 : %2").arg(shown, SystemError::text(errno));
        return std::nullopt;
    }
    // Reading at most one byte past the limit bounds the memory used; a longer file is refused by
    // its size.
    const QList<QByteArray> lines = file.read(maxSize + 1).split('\n');
    QList<double> numbers;
    bool readable = file.size() <= maxSize;
    for (const QByteArray &line : lines) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty())
            continue;
        bool ok = false;
        numbers << text.toDouble(&ok);
        readable = readable && ok && std::isfinite(numbers.constLast());
    }
    // x = A·column + B·row + C, y = D·column + E·row + F, in the file's order A D B E C F.
    if (!readable || numbers.size() != 6) {
        *problem = QStringLiteral("Le fichier de calage %1 n'a pas la forme d'un fichier de calage : six "
                                  "nombres, un par ligne.")
                           .arg(shown);
        return std::nullopt;
    }
    // QTransform maps (column, row) to (m11·column + m21·row + dx, m12·column + m22·row + dy), so
    // the file's A D B E C F fill m11 m12 m21 m22 dx dy in that order.
    const QTransform pictureToPlane(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
    // C and F place the top-left pixel: C = 2.35, F = 48.85 reads as degrees; C = 261000, F =
    // 6250000 as Mercator metres.
    const bool degrees = std::fabs(numbers[4]) <= 180 && std::fabs(numbers[5]) <= 90;
    const auto transform = GeoTransform::fromPlane(
            degrees ? MapProjection::Kind::LonLat : MapProjection::Kind::Mercator, pictureToPlane);
    // The empty result is returned as it is, with problem set.
    if (!transform) {
        *problem = QStringLiteral("Le fichier de calage %1 ne donne pas de transformation : ses pixels "
                                  "n'ont pas de surface.")
                           .arg(shown);
    }
    return transform;
}
