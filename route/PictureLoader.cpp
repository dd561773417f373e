#include "route/PictureLoader.h"

#include "route/JpegScanCount.h"

#include <QHash>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QtEndian>

namespace {

// Maps come up to 8K (7680 x 4320); anything much larger is a mistake or a trap.
constexpr int maxSide = 16384;
constexpr qint64 maxPixels = 2LL * 7680 * 4320;
// Debian's Qt 6.4 refuses to decode beyond 128 MB by default. An 8K picture decoded
// at 16 bits per channel takes 265 MB, and 8 bits per channel already needs 127 MB,
// right at that edge; 512 MB leaves room for every picture within the limits above.
constexpr int allocationLimitMb = 512;
// Progressive JPEGs from cameras, editors and encoders have about ten scans; each scan
// costs the decoder a pass over the whole picture, some 3 ms for a grey 8K map, so a
// hundred stay near a second while thousands would take minutes.
constexpr int maxJpegScans = 100;

// Sides are taken as their magnitude: the BMP reader reports the negative height of
// a top-down picture as it stands, and such a size is not "valid" to Qt.
bool withinLimits(const QSize &size)
{
    const qint64 width = qAbs(qint64(size.width()));
    const qint64 height = qAbs(qint64(size.height()));
    return width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

// Qt fills in the missing rows of a BMP cut short instead of failing, so an
// uncompressed BMP is checked against the pixel data its header announces.
bool truncatedBmp(QIODevice &device)
{
    const QByteArray head = device.peek(54);
    if (!head.startsWith("BM") || head.size() < 30)
        return false;
    const auto word = [&head](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const auto dword = [&head](int at) { return qFromLittleEndian<qint32>(head.constData() + at); };
    const qint64 dataOffset = quint32(dword(10));
    const int headerSize = dword(14);
    qint64 width, height;
    int bitsPerPixel;
    if (headerSize == 12) {
        width = word(18);
        height = word(20);
        bitsPerPixel = word(24);
    } else {
        if (head.size() < 34)
            return false;
        width = dword(18);
        height = qAbs(qint64(dword(22)));
        bitsPerPixel = word(28);
        const int compression = dword(30);
        const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
        if (!uncompressed)
            return false;
    }
    // Absurd sizes are the size check's to refuse.
    if (width <= 0 || width > maxSide || height > maxSide)
        return false;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    return device.size() - device.pos() < dataOffset + rowBytes * height;
}

QImage opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    // Transparent parts show white, as on paper, rather than black.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

}

QString PictureLoader::fileFilter()
{
    // The names people know formats by; the others go by their own, in capitals.
    const QHash<QByteArray, QString> names{{"jpg", QStringLiteral("JPEG")}, {"jpeg", QStringLiteral("JPEG")},
                                           {"tif", QStringLiteral("TIFF")}, {"tiff", QStringLiteral("TIFF")},
                                           {"svgz", QStringLiteral("SVG")}};
    QMap<QString, QStringList> patterns;
    QStringList all;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format);
        patterns[names.value(format, QString::fromLatin1(format).toUpper())] << pattern;
        all << pattern;
    }
    QStringList entries{QStringLiteral("Image (*.bmp) "), QStringLiteral("*.bmp"), QStringLiteral("Photo (*.jpg) "),
                        QStringLiteral("*.jpg"), QStringLiteral("Toutes les images"), all.join(QLatin1Char(' '))};
    for (auto format = patterns.cbegin(); format != patterns.cend(); ++format)
        entries << format.key() << format.value().join(QLatin1Char(' '));
    // A picture may have no extension, or one Qt does not list.
    entries << QStringLiteral("Tous les fichiers") << QStringLiteral("*");
    return entries.join(QLatin1Char('|'));
}

std::optional<QImage> PictureLoader::read(QIODevice &device, QString *why)
{
    const auto image = readWithTransparency(device, why);
    return image ? std::optional<QImage>(opaque(*image)) : std::nullopt;
}

std::optional<QImage> PictureLoader::readWithTransparency(QIODevice &device, QString *why)
{
    const auto refuse = [why](const QString &reason) -> std::optional<QImage> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const auto tooLarge = [&refuse](const QSize &size) {
        return refuse(QStringLiteral("elle mesure %1 × %2 pixels, plus qu'une carte n'en demande "
                                     "(%3 pixels de côté et deux fois une image 8K au plus)")
                              .arg(qAbs(size.width()))
                              .arg(qAbs(size.height()))
                              .arg(maxSide));
    };
    // Before the reader takes the header off the device.
    if (truncatedBmp(device))
        return refuse(QStringLiteral("le fichier BMP s'arrête avant la fin de ses pixels"));
    if (JpegScanCount::count(device, maxJpegScans) > maxJpegScans)
        return refuse(QStringLiteral("ce JPEG progressif compte plus de %1 passes").arg(maxJpegScans));
    QImageReader::setAllocationLimit(allocationLimitMb);
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    const QSize declared = reader.size();
    if (!withinLimits(declared))
        return tooLarge(declared);
    // Known once the header is read; a failed read forgets it.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull()) {
        return refuse(format.isEmpty()
                              ? QStringLiteral("ce n'est pas une image que Corvelin sait lire")
                              : QStringLiteral("l'image %1 est abîmée ou incomplète")
                                        .arg(QString::fromLatin1(format).toUpper()));
    }
    if (!withinLimits(image.size()))
        return tooLarge(image.size());
    return image;
}
