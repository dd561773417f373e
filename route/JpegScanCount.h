#pragma once

#include <QByteArray>

class QIODevice;

// Counts the scans (start-of-scan markers) of a JPEG by walking its markers the way
// libjpeg finds them, without decoding anything. libjpeg sets no limit on scans and
// makes a pass over the whole picture for each one, so a file of a few hundred
// kilobytes can keep it busy for minutes.
class JpegScanCount
{
public:
    // From the device's current position, which is restored. Stops counting once
    // past `enough`; 0 for data that does not start as a JPEG.
    static int count(QIODevice &device, int enough);

private:
    explicit JpegScanCount(QIODevice &device);

    int scans(int enough);
    // The code of the next marker, skipping whatever comes before it; -1 at the end.
    int nextMarker();
    int nextByte();
    bool skip(qint64 bytes);

    QIODevice &m_device;
    QByteArray m_chunk;
    int m_at = 0;
};
