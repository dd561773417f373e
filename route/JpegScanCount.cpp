/*
 * Walks a JPEG's markers through a buffer of 64 KiB read from the device. count checks the
 * start-of-image bytes and saves the position; scans steps over each marker segment by its stated
 * length and counts the start-of-scan ones. nextMarker, nextByte and skip share m_chunk and m_at
 * as the one read position.
 */
#include "route/JpegScanCount.h"

#include <QIODevice>

#include <cstring>

namespace {

constexpr int startOfImage = 0xd8;
constexpr int endOfImage = 0xd9;
constexpr int startOfScan = 0xda;

// Markers that stand alone, without a length: TEM and the restart markers.
bool standsAlone(int marker)
{
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
}

}

JpegScanCount::JpegScanCount(QIODevice &device)
    : m_device(device)
{
}

int JpegScanCount::count(QIODevice &device, int enough)
{
    if (!device.peek(2).startsWith("\xff\xd8"))
        return 0;
    const qint64 start = device.pos();
    const int found = JpegScanCount(device).scans(enough);
    // Restored so that the picture reader that follows sees the data from where it began.
    device.seek(start);
    return found;
}

int JpegScanCount::scans(int enough)
{
    // Steps over the FF D8 that count has only peeked at.
    skip(2);
    int found = 0;
    // Counting stops one past enough, e.g. at 101 for enough 100, so a caller can tell too many
    // scans from exactly enough.
    while (found <= enough) {
        const int marker = nextMarker();
        if (marker < 0 || marker == endOfImage || marker == startOfImage)
            break;
        if (standsAlone(marker))
            continue;
        const int high = nextByte();
        const int low = nextByte();
        // The length counts its own two bytes; a length below 2 makes skip refuse and ends the
        // walk, as does the end of the data.
        if (low < 0 || !skip((high << 8 | low) - 2))
            break;
        // The scan's coded data is skipped by the next marker search, as libjpeg does.
        if (marker == startOfScan)
            ++found;
    }
    return found;
}

int JpegScanCount::nextMarker()
{
    for (;;) {
        // Coded data and garbage alike: look for the next 0xFF.
        for (;;) {
            const char *from = m_chunk.constData() + m_at;
            const void *ff = std::memchr(from, 0xff, m_chunk.size() - m_at);
            if (ff) {
                m_at += int(static_cast<const char *>(ff) - from) + 1;
                break;
            }
            m_chunk = m_device.read(1 << 16);
            m_at = 0;
            if (m_chunk.isEmpty())
                return -1;
        }
        int code;
        // A run of 0xFF bytes is fill before the marker code.
        do
            code = nextByte();
        while (code == 0xff);
        // 0xFF 0x00 is a stuffed data byte.
        if (code != 0)
            return code;
    }
}

int JpegScanCount::nextByte()
{
    if (m_at == m_chunk.size()) {
        m_chunk = m_device.read(1 << 16);
        m_at = 0;
        if (m_chunk.isEmpty())
            return -1;
    }
    return uchar(m_chunk.at(m_at++));
}

bool JpegScanCount::skip(qint64 bytes)
{
    if (bytes < 0)
        return false;
    const qint64 buffered = qMin<qint64>(bytes, m_chunk.size() - m_at);
    m_at += int(buffered);
    // The buffered part is taken first and the rest skipped on the device; m_at then sits at the
    // chunk's end, so the next byte read refills the buffer.
    return m_device.skip(bytes - buffered) == bytes - buffered;
}
