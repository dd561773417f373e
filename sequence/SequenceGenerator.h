#pragma once

#include "sequence/FolderLock.h"

#include <QByteArray>
#include <QString>

#include <functional>

class Canvas;
class FileListing;
class QImage;
class Route;
class Services;

// The run behind "GO": replays the route over the bare background and, after each
// step, writes the canvas picture as a batch of identical, consecutively numbered
// BMP frames. A route of n points gives n batches, the first showing the background
// alone.
class SequenceGenerator
{
public:
    // listing: the frames of the prefix in the sequence folder; snapshot: the picture
    // the frames are written from.
    SequenceGenerator(Route &route, Canvas &canvas, FileListing &listing, QImage &snapshot,
                      Services &services);

    // Everything that may stop a run before it draws anything: an empty route, a setting
    // that does not do, another run in the folder, older frames the user keeps. False
    // when the run must not start; the user has been told why, unless they refused to
    // delete older frames. The folder's lock is held from here to the end of run().
    bool prepare(const QString &prefix, const QString &startNumber, const QString &framesPerPoint);
    // The same without the older frames, for a caller that has dealt with them itself;
    // the folder's lock is taken here.
    bool check(const QString &prefix, const QString &startNumber, const QString &framesPerPoint);

    // Clears the drawings and writes every batch. Events are pumped and goesOn is asked
    // after each frame: false ends the run there. Stops at the first frame that cannot
    // be written. True when every frame was written.
    bool run(const std::function<bool()> &goesOn);

    qint64 framesWritten() const;
    qint64 frameCount() const;

private:
    bool readSettings(const QString &prefix, const QString &startNumber,
                      const QString &framesPerPoint);
    bool lockFolder();
    bool writeBatch(const std::function<bool()> &goesOn);
    bool writeFrame(const QByteArray &bytes);

    Route &m_route;
    Canvas &m_canvas;
    FileListing &m_listing;
    QImage &m_snapshot;
    Services &m_services;
    FolderLock m_lock;

    QString m_prefix;
    qint64 m_startNumber = 1;
    qint64 m_framesPerPoint = 1;
    // Frame numbers outgrow the 16 bits of the settings: names then get more digits.
    qint64 m_frameNumber = 0;
    // The encoded frame, its memory kept from batch to batch.
    QByteArray m_frameBytes;
    bool m_writeFailed = false;
};
