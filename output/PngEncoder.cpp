#include "output/PngEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace PngEncoder {

QByteArray encode(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt's PNG writer maps quality 80 to zlib's level 1: on a 1080p map it encodes several
    // times faster than the default level for files about twice as large, still a
    // fraction of a BMP frame.
    writer.setQuality(80);
    writer.write(picture);
    return bytes;
}

}
