// Feeds arbitrary bytes to the GPX reader, as if a user had imported them as a track.

#include "route/GpxReader.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // No copy, so that a read past the input's end is caught.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString problem;
    GpxReader::read(buffer, &problem);
    return 0;
}
