#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;

// Reads the points of a GPX file (a track from a phone, a watch or a bike computer)
// as a stream: a file of any size costs the memory of its points, never that of the
// whole document. Documents with a DTD or entity declarations are refused outright:
// no entity is ever expanded.
class GpxReader
{
public:
    struct Point
    {
        double latitude = 0;
        double longitude = 0;
        // Milliseconds since 1970 UTC; nothing when the point has no time that reads.
        std::optional<qint64> time;
        // The "trk" (or "rte") it belongs to, and its "trkseg" within it, counting from 0
        // in the file: a recording's gaps lie between segments.
        int track = 0;
        int segment = 0;
    };

    // Every "trkpt" of every "trkseg" of every "trk", in order (segments follow one
    // another); when there are none, every "rtept" of every "rte". Nothing when the
    // document is no GPX with points, or a point has no latitude or longitude on the
    // globe; problem then says what and where, in words for the user.
    // progress, when given, hears of the bytes read and the device's size now and then.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    static std::optional<QList<Point>> read(QIODevice &device, QString *problem,
                                            const Progress &progress = Progress());
};
